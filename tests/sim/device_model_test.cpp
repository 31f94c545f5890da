// The simulated devices' firmware: memories, commands, checks and the receiver's link.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/win/temp_dir.h"
#include "sim/command_interface.h"
#include "sim/device_model.h"
#include "sim/model_traits.h"
#include "sim/receiver_model.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using testing::Recorder;
using testing::Request;

// Drives the simulated firmware with command reports and checks the replies as well as the
// memories behind them. In most tests Exchange passes a request to the CommandInterface, which has
// the shared DeviceModel serve it, while the attached Recorder collects replies and events in
// separate lists. A reply carries its command in byte 3, its status in byte 7 and its data from
// byte 8. Tests also use the model directly to prepare or inspect state, and the receiver is
// called through Serve without an interface. Two-byte values are read low byte first, so 0x90 0x01
// gives 400.
Word Le16(const std::vector<Byte>& b, std::size_t at) {
    return static_cast<Word>(b[at] | (b[at + 1] << 8));
}

class ModelFixture : public ::testing::Test {
  protected:
    explicit ModelFixture(std::string_view name = "mouse")
        : model(std::make_shared<DeviceModel>(*FindModelTraits(name))), device(model) {
        recorder.Attach(device);
    }

    // Sends one request and returns the single reply it produced.
    std::vector<Byte> Exchange(const CommandReport& request) {
        // Counting from here lets a test call Exchange repeatedly and still have each call checked
        // for exactly one new reply.
        std::size_t before = recorder.commands.size();
        EXPECT_EQ(recorder.Send(device, request), WriteOutcome::kAccepted);
        EXPECT_EQ(recorder.commands.size(), before + 1);
        return recorder.commands.empty() ? std::vector<Byte>(64) : recorder.commands.back().bytes;
    }

    // Must stay declared before device, which is built from it: members are initialized in
    // declaration order.
    std::shared_ptr<DeviceModel> model;
    CommandInterface device;
    Recorder recorder;
};

TEST(ModelTraitss, NamesAreUniqueAndEveryMemoryFitsItsRecords) {
    std::set<std::string_view> names;
    for (const ModelTraits& traits : AllModelTraits()) {
        EXPECT_TRUE(names.insert(traits.name).second) << traits.name;
        // At three bytes a key, a 512-byte block has room for at most 170 keys (510 bytes).
        EXPECT_LE(traits.keyCount * 3, 512) << traits.name << ": key table must fit one block";
        if (traits.kind == ModelKind::kReceiver) {
            // An ASSERT, because the next line dereferences the same lookup.
            ASSERT_NE(FindModelTraits(traits.linkedMouse), nullptr) << traits.name;
            EXPECT_EQ(FindModelTraits(traits.linkedMouse)->kind, ModelKind::kMouse);
        }
    }
    EXPECT_EQ(FindModelTraits("nonesuch"), nullptr);
    EXPECT_EQ(FindModelTraits(kHeadsetModelName), nullptr);
}

// Every model but the receivers (they answer for their mouse) serves its device information
// through chunked reads like the host makes them.
std::vector<ModelTraits> DevicesWithMemory() {
    std::vector<ModelTraits> models;
    for (const ModelTraits& traits : AllModelTraits()) {
        if (traits.kind != ModelKind::kReceiver)
            models.push_back(traits);
    }
    return models;
}

class DeviceInfoOfEveryModel : public ::testing::TestWithParam<ModelTraits> {};

TEST_P(DeviceInfoOfEveryModel, ServedInTwoChunks) {
    const ModelTraits& traits = GetParam();
    CommandInterface device(std::make_shared<DeviceModel>(traits));
    Recorder recorder;
    recorder.Attach(device);
    // The second read starts at 24, where the first one ended, and 24 + 13 makes the 37 bytes
    // checked below.
    recorder.Send(device, Request(0x03, 24, 0));
    recorder.Send(device, Request(0x03, 13, 24));
    ASSERT_EQ(recorder.commands.size(), 2u);
    std::vector<Byte> info;
    for (const auto& reply : recorder.commands) {
        EXPECT_EQ(reply.bytes[3], 0x03);
        EXPECT_EQ(reply.bytes[7], 0x00);
        // Byte 4 holds the number of data bytes, so the padding after them stays out of the joined
        // block.
        info.insert(info.end(), reply.bytes.begin() + 8, reply.bytes.begin() + 8 + reply.bytes[4]);
    }
    ASSERT_EQ(info.size(), 37u);
    EXPECT_EQ(info[5], traits.keyCount);
    EXPECT_EQ(info[6], traits.macroUnits);
    EXPECT_EQ(Le16(info, 12), traits.maxDpi);
    EXPECT_EQ(Le16(info, 14), traits.minDpi);
    // Offset 25 is the second byte of the second chunk, so this check also depends on the chunks
    // being joined in order.
    EXPECT_EQ(Le16(info, 25), traits.firmwareVersion);
}

INSTANTIATE_TEST_SUITE_P(AllModels, DeviceInfoOfEveryModel,
                         ::testing::ValuesIn(DevicesWithMemory()), [](const auto& tested) {
                             std::string name(tested.param.name);
                             // GoogleTest parameter names may hold only letters, digits and
                             // underscores, so the hyphens of model names are replaced.
                             for (char& c : name)
                                 c = (c == '-') ? '_' : c;
                             return name;
                         });

TEST_F(ModelFixture, FactoryMouseRecordHoldsFiveStagesAndCurrentProfileZero) {
    std::vector<Byte> settings = model->SettingsMemory();
    // Byte 0 has two roles: it is the index of the first record and it names the current profile.
    EXPECT_EQ(settings[0], 0);
    for (std::size_t p = 0; p < 10; ++p) {
        std::size_t at = p * 128;
        EXPECT_EQ(settings[at], p);
        // Stage entries start at byte 14 of a record and are 9 bytes apart, with the value 2 bytes
        // in. The first is therefore at 16 and the fifth at 14 + 36 + 2 = 52.
        EXPECT_EQ(Le16(settings, at + 14 + 2), 400);
        EXPECT_EQ(Le16(settings, at + 14 + 4 * 9 + 2), 6400);
    }
}

TEST_F(ModelFixture, SettingsWriteThenReadBackAtAnOffset) {
    // Offset 256 is the start of the third 128-byte record, so the data begins with that record's
    // index, 2.
    std::vector<Byte> record = {2, 5, 3, 0, 1, 0, 10, 20, 30};
    EXPECT_EQ(Exchange(Request(0x06, 9, 256, record))[7], 0x00);
    std::vector<Byte> reply = Exchange(Request(0x05, 9, 256));
    EXPECT_EQ(reply[3], 0x05);
    EXPECT_EQ(std::vector<Byte>(reply.begin() + 8, reply.begin() + 17), record);
}

// A pad has no macro memory: its kept memories still come back at the next start.
class PadFixture : public ModelFixture {
  protected:
    PadFixture() : ModelFixture("pad2") {}
};

TEST_F(PadFixture, KeptMemoriesOfAModelWithoutMacrosComeBack) {
    // The case depends on this: if pad2 had macro memory, the test would no longer cover a model
    // without it.
    ASSERT_TRUE(model->MacroMemory().empty());
    win::testing_support::TempDir dir;
    const std::string path = dir.path() + "/pad2.state";
    ASSERT_TRUE(model->KeepStateIn(path, false));
    const std::vector<Byte> record = {7, 8, 9};
    EXPECT_EQ(Exchange(Request(0x06, 3, 8, record))[7], 0x00);
    // Command 0x02 follows the write before the file is read again, as in the other test of kept
    // memories.
    Exchange(Request(0x02));
    // A second model from the same traits shares nothing with the first but the state file, so the
    // bytes found below must have come from there.
    DeviceModel again(*FindModelTraits("pad2"));
    ASSERT_TRUE(again.KeepStateIn(path, false));
    const std::vector<Byte> settings = again.SettingsMemory();
    EXPECT_EQ(std::vector<Byte>(settings.begin() + 8, settings.begin() + 11), record);
}

TEST_F(ModelFixture, TransfersPastTheEndOfAMemoryAreRefused) {
    // 10 profiles x 128 bytes of settings memory; 2 KiB of macro memory.
    EXPECT_EQ(Exchange(Request(0x05, 24, 1280 - 8))[7], 0xFE);
    EXPECT_EQ(Exchange(Request(0x15, 24, 2048 - 8))[7], 0xFE);
    // This read ends exactly at byte 2048 and is served; the one above would end at 2064. A
    // transfer may touch the end of a memory but not cross it.
    EXPECT_EQ(Exchange(Request(0x15, 24, 2048 - 24))[7], 0x00);
    EXPECT_EQ(Exchange(Request(0x03, 56, 0))[7], 0xFE);  // only 37 bytes of information
}

TEST_F(ModelFixture, KeyTableAtAnyOffsetAndKeyCodes) {
    std::vector<Byte> chunk(24, 0x5A);
    // 4608 is 9 x 512, far beyond the first 512-byte block, so writes are not limited to the
    // factory table's range.
    EXPECT_EQ(Exchange(Request(0x09, 24, 4608, chunk))[7], 0x00);
    EXPECT_EQ(model->KeyMemory(4608, 24), chunk);
    // 0x07 answers the factory table whatever was written: the left and right buttons first.
    EXPECT_EQ(Exchange(Request(0x09, 6, 0, std::vector<Byte>(6, 0x5A)))[7], 0x00);
    std::vector<Byte> keys = Exchange(Request(0x07, 6, 0));
    EXPECT_EQ(std::vector<Byte>(keys.begin() + 8, keys.begin() + 14),
              (std::vector<Byte>{0x10, 0x01, 0x00, 0x10, 0x02, 0x00}));
    std::vector<Byte> codes = Exchange(Request(0x1B, 6, 0));
    EXPECT_EQ(std::vector<Byte>(codes.begin() + 8, codes.begin() + 14),
              (std::vector<Byte>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ModelFixture, StatusBytesAreCutToOneReport) {
    model->SetStatusBytes(0, {55, 1});
    // Asking for more than one report can hold still gets status 0x00, unlike a read past the end
    // of a memory, which gets 0xFE.
    std::vector<Byte> reply = Exchange(Request(0x1A, 200, 0));
    EXPECT_EQ(reply[7], 0x00);
    EXPECT_EQ(reply[8], 55);
    EXPECT_EQ(reply[9], 1);
}

TEST_F(ModelFixture, LightFramesAreKeptForInspection) {
    Exchange(Request(0x12, 3, 0, {1, 2, 3}));
    // This chunk starts at offset 3, right behind the first, so both end up in one frame. The
    // count below is of requests, not bytes.
    Exchange(Request(0x12, 3, 3, {4, 5, 6}));
    std::vector<Byte> frame = model->LightFrame();
    EXPECT_EQ(std::vector<Byte>(frame.begin(), frame.begin() + 6),
              (std::vector<Byte>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(model->LightChunkCount(), 2u);
}

TEST_F(ModelFixture, ABadChecksumIsRefusedWithStatusFF) {
    CommandReport request = Request(0x05, 4, 0);
    // Flipping one bit in the checksum makes it disagree with a request that is otherwise valid.
    request[1] ^= 1;
    EXPECT_EQ(Exchange(request)[7], 0xFF);
    // A bad checksum counts as malformed yet is still answered, since Exchange insists on a reply.
    EXPECT_EQ(device.MalformedCount(), 1u);
    EXPECT_EQ(Exchange(Request(0x77))[7], 0xFF);  // unknown command
}

TEST_F(ModelFixture, CalibrationStartWithoutChecksumThenResultEvent) {
    // One request produces a reply and an event. The event goes to its own list, so it does not
    // upset Exchange's count.
    EXPECT_EQ(Exchange(Request(0x19))[3], 0x19);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].bytes, (std::vector<Byte>{3, 0x09, 0x04}));
    model->SetCalibrationFails(true);
    Exchange(Request(0x19));
    ASSERT_EQ(recorder.events.size(), 2u);
    // Byte 1 tells the outcomes apart: 0x09 after a success, 0x08 after a failure. The failed run
    // is included in the count below.
    EXPECT_EQ(recorder.events[1].bytes, (std::vector<Byte>{3, 0x08, 0x04}));
    EXPECT_EQ(model->CalibrationCount(), 2u);
    // A calibration start with a checksum in bytes 1-2 is not what the firmware expects.
    CommandReport withSum = Request(0x19);
    withSum[1] = 0x19;
    EXPECT_EQ(Exchange(withSum)[7], 0xFF);
}

// The result lands in bytes 66-67 of the slot the settings memory's first byte names; a failed
// calibration leaves them alone.
TEST_F(ModelFixture, CalibrationResultLandsInTheActiveSlot) {
    // Slot 2 starts at 2 x 128 = 256, so the result belongs in bytes 322 and 323.
    model->SetSettingsBytes(0, {2});
    model->SetCalibrationResult(0x31, 0x07);
    Exchange(Request(0x19));
    auto memory = model->SettingsMemory();
    EXPECT_EQ(memory[2 * 128 + 66], 0x31);
    EXPECT_EQ(memory[2 * 128 + 67], 0x07);
    // The same byte of slot 0 stays zero, which shows that the result follows the active slot.
    EXPECT_EQ(memory[66], 0);
    // A value different from the stored 0x31 is needed here, or a failed run that overwrote the
    // slot would go unnoticed.
    model->SetCalibrationResult(0x55, 0x55);
    model->SetCalibrationFails(true);
    Exchange(Request(0x19));
    EXPECT_EQ(model->SettingsMemory()[2 * 128 + 66], 0x31);
}

TEST_F(ModelFixture, InjectedEventsCarryTheirCode) {
    device.InjectEvent(event::kKeyPressBase + 3);
    device.InjectEvent(event::kProfileChanged);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].bytes, (std::vector<Byte>{3, 0x03, 0x05}));
    EXPECT_EQ(recorder.events[1].bytes, (std::vector<Byte>{3, 0x01, 0x04}));
}

TEST(Receiver, AnswersAAWhileNoMouseIsLinkedAndPassesOnOnceLinked) {
    auto mouse = std::make_shared<DeviceModel>(*FindModelTraits("mouse"));
    auto receiver = std::make_shared<ReceiverModel>(mouse);
    receiver->SetLinked(false);
    ServeResult unlinked = receiver->Serve(Request(0x05, 1, 0));
    // While unlinked, the receiver puts 0xAA in byte 3 where the command would be echoed, so the
    // host can tell this from an answer to its read.
    EXPECT_EQ(unlinked.reply[3], 0xAA);
    ServeResult query = receiver->Serve(Request(0xAA));
    EXPECT_EQ(query.reply[3], 0xAA);
    // For the link query itself byte 3 is 0xAA in either state; byte 8 carries the answer, 0x00
    // for unlinked and 0xFF for linked.
    EXPECT_EQ(query.reply[8], 0x00);

    receiver->SetLinked(true);
    EXPECT_EQ(receiver->Serve(Request(0xAA)).reply[8], 0xFF);
    // Offset 25 of the device information is the firmware version, low byte first, so the reply
    // bytes 0x03 0x02 read as 0x0203.
    ServeResult info = receiver->Serve(Request(0x03, 2, 25));
    EXPECT_EQ(info.reply[3], 0x03);
    EXPECT_EQ(info.reply[8] | (info.reply[9] << 8), 0x0203);
    // The mouse's memory is the same whichever way it is reached.
    receiver->Serve(Request(0x06, 1, 0, {4}));
    EXPECT_EQ(mouse->SettingsMemory()[0], 4);
}

}  // namespace
}  // namespace sim
