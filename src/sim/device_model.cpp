// Command handling and factory contents of a simulated device.
#include "sim/device_model.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/win/file_contents.h"
#include "platform/win/file_notices.h"
#include "platform/win/file_set_aside.h"
#include "platform/win/folders.h"
#include "sim/factory_key_tables.h"

namespace sim {

namespace {

// Answers protocol requests from a set of byte memories that start with factory contents. Serve
// decodes command, length and offset, copies between the report's payload and the chosen memory,
// then sets the status and seals the reply. Successful writes to settings, keys or macros mark the
// state dirty, and command 0x02 or destruction writes those three to the state file if a path was
// given. KeepStateIn loads them back and belongs before the first request, since it replaces the
// memories. One mutex covers all of this after construction.
constexpr std::size_t kInfoSize = 37;
constexpr std::size_t kKeyMemorySize = 0x10000;
constexpr std::size_t kKeyCodeMemorySize = 256;
constexpr std::size_t kStatusSize = 64;
constexpr std::size_t kLightSize = 1024;
constexpr Byte kStatusOk = 0x00;
constexpr Byte kStatusRefused = 0xFE;
constexpr Byte kStatusUnknown = 0xFF;
constexpr std::size_t kKeyTransferSize = 512;
constexpr std::string_view kStateMagic = "VELMOSIM1";

// Stores a 24-bit code high byte first at entry `position`, unlike the 16-bit fields, which go low
// byte first: 0x010203 at position 2 fills bytes 6, 7 and 8 with 01, 02, 03. The top 8 bits of
// `code` are dropped.
void PutCode(std::vector<Byte>& memory, std::size_t position, std::uint32_t code) {
    memory[position * 3] = static_cast<Byte>(code >> 16);
    memory[position * 3 + 1] = static_cast<Byte>(code >> 8);
    memory[position * 3 + 2] = static_cast<Byte>(code);
}

// The state file: the magic, then each memory as a 32-bit length (low byte first) and its bytes.
void AppendMemory(std::string& out, const std::vector<Byte>& memory) {
    // A 512-byte memory gets the length bytes 00 02 00 00.
    const auto size = static_cast<std::uint32_t>(memory.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((size >> shift) & 0xFF));
    out.append(reinterpret_cast<const char*>(memory.data()), memory.size());
}

// Takes the next memory from `in` when its length is that of `memory`.
bool TakeMemory(std::string_view& in, std::vector<Byte>& memory) {
    if (in.size() < 4)
        return false;
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<std::uint32_t>(static_cast<Byte>(in[static_cast<std::size_t>(i)]))
                << (8 * i);
    in.remove_prefix(4);
    // The length must match exactly, so the state of a model with other memory sizes is turned
    // down here. `memory` is still untouched then, but `in` has already lost its four length
    // bytes, so a caller must give up on the whole file.
    if (size != memory.size() || in.size() < size)
        return false;
    // An empty memory (a model without macros) has no buffer to copy into.
    if (size != 0)
        std::memcpy(memory.data(), in.data(), size);
    in.remove_prefix(size);
    return true;
}

void PutLe16(std::vector<Byte>& memory, std::size_t at, Word value) {
    memory[at] = static_cast<Byte>(value & 0xFF);
    memory[at + 1] = static_cast<Byte>(value >> 8);
}

// Echoes command, length and both offset bytes (3 to 6) so the host can match the reply to its
// request. Everything else starts at zero; a refused read therefore returns an empty payload.
CommandReport ReplyTemplate(const CommandReport& request) {
    CommandReport reply{};
    reply[0] = kCommandReportId;
    for (std::size_t i = 3; i <= 6; ++i)
        reply[i] = request[i];
    return reply;
}

}  // namespace

// Keeps a reference to `traits`, not a copy, so the traits must outlive the model.
DeviceModel::DeviceModel(const ModelTraits& traits) : m_traits(traits) {
    FillFactoryContents();
}

DeviceModel::~DeviceModel() {
    std::lock_guard lock(m_mutex);
    SaveState();
}

bool DeviceModel::KeepStateIn(std::string path, bool reset) {
    std::lock_guard lock(m_mutex);
    // Set before any early return, so later saves go to this path even when nothing is loaded from
    // it.
    m_statePath = std::move(path);
    if (reset)
        return true;
    // A kept state is exactly its memories with their lengths: anything larger is not one.
    const std::size_t expected =
        kStateMagic.size() + 3 * 4 + m_settings.size() + m_keys.size() + m_macros.size();
    const win::FileRead read = win::ReadFileContents(m_statePath, expected);
    // No file yet is the normal first start: the factory contents stay and the first save creates
    // the file.
    if (read.errnoValue == ENOENT)
        return true;
    std::string_view in = read.data;
    // Parsed into copies, so a file that breaks off in the second or third memory leaves the
    // members as they were.
    std::vector<Byte> settings = m_settings;
    std::vector<Byte> keys = m_keys;
    std::vector<Byte> macros = m_macros;
    // Taken only whole; the next save would replace anything else, so it is kept aside first.
    bool whole = read.ok() && in.starts_with(kStateMagic);
    if (whole) {
        in.remove_prefix(kStateMagic.size());
        // The order must match SaveState. Bytes left over after the third memory also make the
        // file invalid.
        whole = TakeMemory(in, settings) && TakeMemory(in, keys) && TakeMemory(in, macros) &&
                in.empty();
    }
    if (!whole) {
        (void)win::KeepFileAside(m_statePath);
        // Readable but wrong contents, or a file over the size limit, count as read; other read
        // errors give false.
        return read.ok() || read.errnoValue == EFBIG;
    }
    m_settings = std::move(settings);
    m_keys = std::move(keys);
    m_macros = std::move(macros);
    return true;
}

void DeviceModel::SaveState() {
    // A session without writes does not touch the file.
    if (m_statePath.empty() || !m_stateDirty)
        return;
    std::string out(kStateMagic);
    AppendMemory(out, m_settings);
    AppendMemory(out, m_keys);
    AppendMemory(out, m_macros);
    // A state file its owner made read-only keeps what it holds, as every data file does.
    if (win::IsReadOnlyFile(m_statePath)) {
        win::NoteSaveFailed(m_statePath, EACCES);
        return;
    }
    if (const int error = win::ReplaceFileContents(m_statePath, out); error != 0) {
        win::NoteSaveFailed(m_statePath, error);
        return;
    }
    win::NoteSaveSucceeded(m_statePath);
    // Cleared only after a successful replacement. Both failure returns above leave it set, so the
    // next 0x02 or the destructor tries again.
    m_stateDirty = false;
}

void DeviceModel::FillFactoryContents() {
    m_info.assign(kInfoSize, 0);
    m_info[5] = m_traits.keyCount;
    m_info[6] = m_traits.macroUnits;
    PutLe16(m_info, 12, m_traits.maxDpi);
    PutLe16(m_info, 14, m_traits.minDpi);
    PutLe16(m_info, 25, m_traits.firmwareVersion);

    // A key beyond the built-in table, or a model that is neither keyboard nor mouse, keeps code
    // 0.
    m_factoryKeys.assign(kKeyTransferSize, 0);
    for (std::size_t k = 0; k < m_traits.keyCount && k * 3 < kKeyTransferSize; ++k) {
        if (m_traits.kind == ModelKind::kKeyboard && k < kFactoryKeyboardKeys.size())
            PutCode(m_factoryKeys, k, kFactoryKeyboardKeys[k]);
        else if (m_traits.kind == ModelKind::kMouse && k < kFactoryMouseKeys.size())
            PutCode(m_factoryKeys, k, kFactoryMouseKeys[k]);
    }
    // Every profile starts with the factory table.
    m_keys.assign(kKeyMemorySize, 0);
    // Profile p's table starts at p * 512, so profile 2 begins at byte 1024. A model with no
    // profiles still gets one table, at offset 0.
    for (std::size_t p = 0; p < std::max<std::size_t>(m_traits.profileCount, 1); ++p)
        std::copy(m_factoryKeys.begin(), m_factoryKeys.end(),
                  m_keys.begin() + static_cast<std::ptrdiff_t>(p * kKeyTransferSize));
    m_keyCodes.assign(kKeyCodeMemorySize, 0);
    for (std::size_t k = 0; k < m_traits.keyCount; ++k)
        m_keyCodes[k] = static_cast<Byte>(k);

    m_macros.assign(static_cast<std::size_t>(m_traits.macroUnits) * 128, 0);

    // At least 64 bytes, so that byte 0 exists even for a model with no profiles, where the loop
    // below does nothing.
    m_settings.assign(std::max<std::size_t>(m_traits.settingsStride * m_traits.profileCount, 64),
                      0);
    for (std::size_t p = 0; p < m_traits.profileCount; ++p) {
        std::size_t at = p * m_traits.settingsStride;
        m_settings[at] = static_cast<Byte>(p);
        m_settings[at + 1] = 1;  // static light
        m_settings[at + 2] = 3;  // brightness
        m_settings[at + 3] = 1;  // 2 - speed
        m_settings[at + 6] = 0x00;
        m_settings[at + 7] = 0x99;
        m_settings[at + 8] = 0xFF;
        if (m_traits.kind == ModelKind::kKeyboard) {
            m_settings[at + 22] = 3;  // polling rate
        } else if (m_traits.kind == ModelKind::kMouse) {
            m_settings[at + 11] = 3;  // report rate index
            m_settings[at + 12] = 1;  // active DPI stage
            const Word dpis[5] = {400, 800, 1600, 3200, 6400};
            const Byte colours[5][3] = {
                {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
            for (std::size_t s = 0; s < 5; ++s) {
                // Stages are 9 bytes apart from byte 14 of the record. Stage 2 starts at 32: the
                // enable byte is followed by 1600 (0x0640) as 40 06 at 34 and again at 36, then
                // the colour at 38 to 40. The last stage ends at byte 58, so a mouse record must
                // be at least 59 bytes long.
                std::size_t stage = at + 14 + s * 9;
                m_settings[stage] = 1;
                PutLe16(m_settings, stage + 2, dpis[s]);
                PutLe16(m_settings, stage + 4, dpis[s]);
                std::memcpy(&m_settings[stage + 6], colours[s], 3);
            }
        }
    }
    // Byte 0 is both the first record's own number and the current profile for the whole memory;
    // calibration uses it to pick the record it writes.
    m_settings[0] = 0;  // current profile

    m_status.assign(kStatusSize, 0);
    m_status[0] = 80;  // battery percent
    m_status[5] = 1;   // phone type
    m_light.assign(kLightSize, 0);
}

bool DeviceModel::ReadInto(const std::vector<Byte>& memory, std::size_t offset, std::size_t length,
                           CommandReport& reply) {
    // A transfer is done whole or not at all. From the 37-byte information memory, offset 32 with
    // length 5 succeeds and length 6 is refused. Serve passes at most 255 and 65535, so the sum
    // cannot wrap.
    if (length > kMaxPayload || offset + length > memory.size())
        return false;
    std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(offset), length,
                reply.begin() + kPayloadOffset);
    return true;
}

bool DeviceModel::WriteFrom(std::vector<Byte>& memory, std::size_t offset, std::size_t length,
                            const CommandReport& request) {
    // The same bounds as ReadInto; a refused write changes no byte, so it leaves the state clean.
    if (length > kMaxPayload || offset + length > memory.size())
        return false;
    std::copy_n(request.begin() + kPayloadOffset, length,
                memory.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

ServeResult DeviceModel::Serve(const CommandReport& request) {
    std::lock_guard lock(m_mutex);
    ServeResult result;
    CommandReport& reply = result.reply;
    reply = ReplyTemplate(request);
    const Byte command = request[3];
    const std::size_t length = request[4];
    // Low byte first: 00 02 means offset 512, which in key memory is the start of profile 1's
    // table.
    const std::size_t offset = request[5] | (request[6] << 8);
    bool ok = true;
    switch (command) {
        case 0x02:  // end session: what the session wrote is kept
            // The reply reports success even if saving fails; the failure goes to the file notices
            // and the state stays dirty.
            SaveState();
            break;
        case 0x01:  // begin session
        case 0x1C:
            break;
        case 0x03:
            ok = ReadInto(m_info, offset, length, reply);
            break;
        case 0x05:
            ok = ReadInto(m_settings, offset, length, reply);
            break;
        case 0x06:
            ok = WriteFrom(m_settings, offset, length, request);
            // Keeps an earlier write's mark when this one is refused; assigning `ok` alone would
            // lose that write at the next save.
            m_stateDirty = m_stateDirty || ok;
            break;
        case 0x07:
            ok = ReadInto(m_factoryKeys, offset, length, reply);
            break;
        case 0x09:
            ok = WriteFrom(m_keys, offset, length, request);
            m_stateDirty = m_stateDirty || ok;
            break;
        case 0x12:
            // The light frame is not part of the state file, so this write does not mark the state
            // dirty. The counter below also rises for a refused chunk.
            ok = WriteFrom(m_light, offset, length, request);
            ++m_lightChunks;
            break;
        case 0x15:
            ok = WriteFrom(m_macros, offset, length, request);
            m_stateDirty = m_stateDirty || ok;
            break;
        case 0x19:
            ++m_calibrations;
            if (!m_calibrationFails) {
                // The sensor's result lands in the active slot's record, where the host reads it.
                constexpr std::size_t kStride = 128;
                constexpr std::size_t kResultOffset = 66;
                // With slot 1 active the two result bytes land at 1 * 128 + 66 = 194 and at 195.
                // The host can set the slot byte to anything, so the position is checked before
                // writing.
                const std::size_t at =
                    (m_settings.empty() ? 0u : m_settings[0]) * kStride + kResultOffset;
                if (at + 1 < m_settings.size()) {
                    m_settings[at] = m_calibrationResult[0];
                    m_settings[at + 1] = m_calibrationResult[1];
                    m_stateDirty = true;
                }
            }
            // The outcome travels as an event in the result, apart from the reply, whose status is
            // 0x00 in both cases.
            result.events.push_back(m_calibrationFails ? event::kCalibrationFailed
                                                       : event::kCalibrationDone);
            break;
        case 0x1A:  // a count above one report's payload is cut to it
            // ReadInto would refuse a length above the payload limit, so it is cut first. The
            // echoed length byte keeps the requested value, and offset plus the cut length must
            // still fit in the 64 bytes.
            ok = ReadInto(m_status, offset, std::min(length, kMaxPayload), reply);
            break;
        case 0x1B:
            ok = ReadInto(m_keyCodes, offset, length, reply);
            break;
        case 0xAA:  // a device on its own cable is always "linked"
            reply[kPayloadOffset] = 0xFF;
            break;
        default:
            // Returned directly, since the common ending below would overwrite this status with
            // 0x00.
            reply[7] = kStatusUnknown;
            SealReply(reply);
            return result;
    }
    reply[7] = ok ? kStatusOk : kStatusRefused;
    // Sealed last, once payload and status have their final values.
    SealReply(reply);
    return result;
}

std::vector<Byte> DeviceModel::DeviceInfo() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

std::vector<Byte> DeviceModel::KeyMemory(std::size_t offset, std::size_t length) const {
    std::lock_guard lock(m_mutex);
    // Clamping the offset first keeps the subtraction from wrapping. Offset 65530 with length 100
    // gives the last 6 bytes; an offset past the end gives an empty vector.
    offset = std::min(offset, m_keys.size());
    length = std::min(length, m_keys.size() - offset);
    auto first = m_keys.begin() + static_cast<std::ptrdiff_t>(offset);
    return {first, first + static_cast<std::ptrdiff_t>(length)};
}

std::vector<Byte> DeviceModel::MacroMemory() const {
    std::lock_guard lock(m_mutex);
    return m_macros;
}

std::vector<Byte> DeviceModel::SettingsMemory() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

std::vector<Byte> DeviceModel::LightFrame() const {
    std::lock_guard lock(m_mutex);
    return m_light;
}

std::size_t DeviceModel::LightChunkCount() const {
    std::lock_guard lock(m_mutex);
    return m_lightChunks;
}

std::size_t DeviceModel::CalibrationCount() const {
    std::lock_guard lock(m_mutex);
    return m_calibrations;
}

namespace {
// Unlike a host write, bytes past the end are cut off and the rest is still stored.
void Overwrite(std::vector<Byte>& memory, std::size_t offset, const std::vector<Byte>& bytes) {
    for (std::size_t i = 0; i < bytes.size() && offset + i < memory.size(); ++i)
        memory[offset + i] = bytes[i];
}
}  // namespace

void DeviceModel::SetStatusBytes(std::size_t offset, const std::vector<Byte>& bytes) {
    std::lock_guard lock(m_mutex);
    Overwrite(m_status, offset, bytes);
}

void DeviceModel::SetSettingsBytes(std::size_t offset, const std::vector<Byte>& bytes) {
    std::lock_guard lock(m_mutex);
    // Does not mark the state dirty; the change reaches the file with the next save that a host
    // write causes.
    Overwrite(m_settings, offset, bytes);
}

void DeviceModel::SetCalibrationFails(bool fails) {
    std::lock_guard lock(m_mutex);
    m_calibrationFails = fails;
}

void DeviceModel::SetCalibrationResult(Byte minSq, Byte pixThresh) {
    std::lock_guard lock(m_mutex);
    m_calibrationResult[0] = minSq;
    m_calibrationResult[1] = pixThresh;
}

}  // namespace sim
