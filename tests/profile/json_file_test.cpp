// Whole-file JSON access: read states, styled output, escapes and saves that never lose data.
#include "profile/json_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <json/writer.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ostream>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "data_folder_fixture.h"
#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/file_notices.h"
#include "platform/win/last_error.h"
#include "profile/json_styled_text.h"
#include "support/param_name.h"

namespace profile {
namespace {

using testing::DataFolderTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class JsonFileTest : public DataFolderTest {
  protected:
    CJsonFile m_file;
};

struct ReadCase {
    const char* name;
    std::string text;  // written as the file; nullptr-like "missing" handled by `exists`
    bool exists;
    JsonReadResult expected;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class JsonReadStateTest : public DataFolderTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(JsonReadStateTest, NonDocumentsReadAsNull) {
    const ReadCase& c = GetParam();
    if (c.exists) {
        WriteText("f.json", c.text);
    }
    Json::Value value(5);
    EXPECT_EQ(CJsonFile().ReadJson(Path("f.json"), value), c.expected);
    EXPECT_TRUE(value.isNull());
    EXPECT_TRUE(CJsonFile().ReadJson(Path("f.json")).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Files, JsonReadStateTest,
    ::testing::Values(ReadCase{"Missing", "", false, JsonReadResult::Missing},
                      ReadCase{"Empty", "", true, JsonReadResult::Empty},
                      ReadCase{"ZeroFirst", std::string("\0{\"a\":1}", 8), true,
                               JsonReadResult::Empty},
                      ReadCase{"NullWord", "null", true, JsonReadResult::Parsed},
                      ReadCase{"Malformed", "{\"a\": [1, 2}", true, JsonReadResult::Malformed},
                      ReadCase{"Truncated", "{\"a\": {\"b\": 1", true, JsonReadResult::Malformed},
                      ReadCase{"Blank", " \r\n ", true, JsonReadResult::Malformed}),
    test_support::ParamName());

TEST_F(JsonFileTest, FolderAtThePathIsUnreadable) {
    std::filesystem::create_directory(NativePath("dir.json"));
    Json::Value value;
    EXPECT_EQ(m_file.ReadJson(Path("dir.json"), value), JsonReadResult::Unreadable);
}

TEST_F(JsonFileTest, TextAfterZeroByteIsIgnored) {
    WriteText("f.json", std::string("{\"a\": 1}\0garbage{", 17));
    EXPECT_EQ(m_file.readjsonFile(Path("f.json")), "{\"a\": 1}");
    EXPECT_EQ(m_file.ReadJson(Path("f.json"))["a"].asInt(), 1);
}

TEST_F(JsonFileTest, CommentsByteOrderMarkAndBackslashPathsRead) {
    WriteText(
        "f.json",
        "\xEF\xBB\xBF// line comment\n/* block */ {\"a\": /* inside */ 1, // end\n \"b\": 2}");
    const std::u16string backslashed = Folder() + u"..\\data\\f.json";
    const Json::Value value = m_file.ReadJson(backslashed);
    EXPECT_EQ(value["a"].asInt(), 1);
    EXPECT_EQ(value["b"].asInt(), 2);
}

TEST_F(JsonFileTest, TextAfterTheRootIsIgnored) {
    WriteText("f.json", "{\"a\": 1} trailing");
    EXPECT_EQ(m_file.ReadJson(Path("f.json"))["a"].asInt(), 1);
}

TEST_F(JsonFileTest, DeepNestingIsMalformedNotACrash) {
    WriteText("f.json", std::string(5000, '[') + std::string(5000, ']'));
    Json::Value value;
    EXPECT_EQ(m_file.ReadJson(Path("f.json"), value), JsonReadResult::Malformed);
}

// \u escapes decode as standard UTF-8: a name that reaches us escaped stays readable.
struct EscapeCase {
    const char* name;
    const char* escaped;
    std::string bytes;
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class JsonEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscapeTest, DecodesAsUtf8) {
    Json::Value value;
    ASSERT_TRUE(ParseJsonText(std::string("[\"") + GetParam().escaped + "\"]", value));
    EXPECT_EQ(value[0].asString(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, JsonEscapeTest,
    ::testing::Values(EscapeCase{"Ideograph", "\\u4e2d", "\xE4\xB8\xAD"},
                      EscapeCase{"Latin", "\\u00e9", "\xC3\xA9"},
                      EscapeCase{"EnDash", "\\u2013", "\xE2\x80\x93"},
                      EscapeCase{"FullWidthComma", "\\uFF0C", "\xEF\xBC\x8C"},
                      EscapeCase{"SurrogatePair", "\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
                      EscapeCase{"LiteralUtf8Kept", "\xE4\xB8\xAD", "\xE4\xB8\xAD"}),
    test_support::ParamName());

Json::Value GoldenDocument() {
    Json::Value doc;
    doc["game_uuid"] = "2021_05_10_14_03_07_042";
    doc["game_mode"] = "\xE4\xB8\xAD\xE6\x96\x87 Mode \xC3\xA9";
    doc["AppLink"] = 1;
    doc["Text"] = "quote \" backslash \\ slash / tab \t line \n ctl \x01";
    doc["Empty"] = Json::Value(Json::objectValue);
    doc["NoItems"] = Json::Value(Json::arrayValue);
    doc["Short"].append(1);
    doc["Short"].append(-2);
    doc["Short"].append(true);
    doc["Short"].append("x");
    for (int i = 0; i < 26; ++i) {
        doc["Many"].append(i);
    }
    doc["Nested"][0].append(1);
    doc["Nested"][1].append(2);
    doc["Real"] = 1.5;
    Json::Value& device = doc["Device"];
    device[0]["LightInfo"]["SelectItem"] = 3;
    device[0]["LightInfo"]["Red"] = 255;
    device[0]["KeyList"][0]["Assignment"] = 0x100100;
    device[0]["KeyList"][0]["DefaultAssignment"] = 0x100100;
    device[1] = Json::Value();
    device[2]["CorrectInfo"][0]["CorrectName"] = "\xE6\xA0\xA1\xE5\x87\x86";
    doc["b"] = 0;
    doc["B"] = 0;
    return doc;
}

std::string GoldenFileBytes() {
    const char* source = std::getenv("VELMO_TEST_SOURCE_DIR");
    std::ifstream in(
        std::string(source ? source : ".") + "/tests/profile/golden/styled_document.json",
        std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(JsonFileTest, WritesTheGoldenStyledText) {
    ASSERT_EQ(m_file.WriteJson(Path("golden.json"), GoldenDocument()), 0);
    const std::string written = ReadText("golden.json");
    const std::string golden = GoldenFileBytes();
    ASSERT_FALSE(golden.empty()) << "golden file not found";
    EXPECT_EQ(written, golden);
    // Every line ends in CR LF, the file in an empty line, and no \u escape is produced.
    EXPECT_EQ(written.substr(written.size() - 5), "}\r\n\r\n");
    EXPECT_EQ(written.find("\\u4e2d"), std::string::npos);
    for (std::size_t at = written.find('\n'); at != std::string::npos;
         at = written.find('\n', at + 1)) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ(written[at - 1], '\r') << "bare line feed at " << at;
    }
}

TEST_F(JsonFileTest, RoundTripGivesAnEqualValue) {
    const Json::Value doc = GoldenDocument();
    ASSERT_EQ(m_file.WriteJson(Path("doc.json"), doc), 0);
    EXPECT_EQ(m_file.ReadJson(Path("doc.json")), doc);
}

TEST_F(JsonFileTest, CommentsSurviveARoundTrip) {
    WriteText("c.json", "// head\n{\n   \"a\" : 1, // after a\n   \"b\" : [ 1, 2 ]\n}\n");
    const Json::Value first = m_file.ReadJson(Path("c.json"));
    ASSERT_EQ(m_file.WriteJson(Path("c.json"), first), 0);
    const std::string text = ReadText("c.json");
    EXPECT_NE(text.find("// head"), std::string::npos);
    EXPECT_NE(text.find("// after a"), std::string::npos);
    EXPECT_EQ(m_file.ReadJson(Path("c.json")), first);
}

// On ASCII text the layout is exactly that of jsoncpp's own styled writer.
TEST(StyledJsonTextTest, MatchesTheLibraryLayoutOnAsciiText) {
    const char* documents[] = {
        "{}",
        "[]",
        "5",
        "\"s\"",
        "{\"a\":{\"b\":{\"c\":[]}},\"z\":[{},[]]}",
        "[[1,2],[3],{\"k\":[1,2,3]},[]]",
        ("{\"long\":[\"aaaaaaaaaaaaaaaaaaaa\",\"bbbbbbbbbbbbbbbbbbbbb\",\"cccccccccccccccccccccc\"]"
         "}"),
        "{\"x\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25]}",
        "{\"x\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24]}",
        "{\"r\":[1.25,-3,1e300,0.1],\"t\":true,\"n\":null,\"q\":\"\\\"\\\\\\n\\u0002\"}",
        "// c1\n{\"a\":1, // c2\n\"b\":[1, // c3\n2]}",
    };
    for (const char* text : documents) {
        Json::Value value;
        ASSERT_TRUE(ParseJsonText(text, value)) << text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::StyledWriter reference;
        EXPECT_EQ(StyledJsonText(value), reference.write(value)) << text;
#pragma GCC diagnostic pop
    }
}

TEST_F(JsonFileTest, FailedWriteKeepsThePreviousFile) {
    Json::Value small;
    small["a"] = 1;
    ASSERT_EQ(m_file.WriteJson(Path("p.json"), small), 0);
    const std::string before = ReadText("p.json");

    // A file-size limit makes the write fail part way, like a full disk.
    Json::Value large;
    large["text"] = std::string(4096, 'x');
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    (void)win::TakeFileNotices();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = m_file.WriteJson(Path("p.json"), large);
    const int again = m_file.WriteJson(Path("p.json"), large);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(again, -1);
    // Told once for the cause, not once per attempt.
    const std::vector<win::FileNotice> notices = win::TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, win::FileNotice::Kind::kSaveFailed);
    EXPECT_EQ(notices[0].errnoValue, EFBIG);
    EXPECT_EQ(ReadText("p.json"), before);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(NativePath(""))) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "temporary file left behind";
}

TEST_F(JsonFileTest, WriteIntoMissingFolderFailsWithAnError) {
    win::SetLastError(0);
    EXPECT_EQ(m_file.WriteJson(Folder() + u"no/such/folder/x.json", Json::Value(1)), -1);
    EXPECT_NE(win::GetLastError(), 0u);
    EXPECT_EQ(m_file.WriteJson(u"", Json::Value(1)), -1);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
}

TEST_F(JsonFileTest, ReadForUpdateKeepsAnUnparsableFileAside) {
    WriteText("bad.json", "{\"Device\": [ {\"x\": 1} ");
    EXPECT_TRUE(m_file.ReadJsonForUpdate(Path("bad.json")).isNull());
    EXPECT_FALSE(Exists("bad.json"));
    EXPECT_THAT(KeptAsideTexts("bad.json"), ElementsAre("{\"Device\": [ {\"x\": 1} "));

    WriteText("array.json", "[1, 2]");
    EXPECT_TRUE(m_file.ReadJsonForUpdate(Path("array.json")).isNull());
    EXPECT_THAT(KeptAsideTexts("array.json"), ElementsAre("[1, 2]"));

    WriteText("good.json", "{\"a\": 1}");
    EXPECT_EQ(m_file.ReadJsonForUpdate(Path("good.json"))["a"].asInt(), 1);
    WriteText("empty.json", "");
    EXPECT_TRUE(m_file.ReadJsonForUpdate(Path("empty.json")).isNull());
    EXPECT_THAT(KeptAsideTexts("good.json"), IsEmpty());
    EXPECT_THAT(KeptAsideTexts("empty.json"), IsEmpty());
}

// A second damaged file, even within the same millisecond, never replaces the copy of the first.
TEST_F(JsonFileTest, ASecondDamagedFileKeepsTheFirstCopy) {
    auto clock = std::make_shared<win::ManualClock>();
    win::ScopedClock scoped(clock);
    WriteText("list.config", "first torn");
    EXPECT_TRUE(m_file.ReadJsonForUpdate(Path("list.config")).isNull());
    WriteText("list.config", "second torn");
    EXPECT_TRUE(m_file.ReadJsonForUpdate(Path("list.config")).isNull());

    EXPECT_THAT(KeptAsideTexts("list.config"), UnorderedElementsAre("first torn", "second torn"));
}

struct CapCase {
    const char* name;
    const char* file;
    std::size_t cap;
    friend void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }
};

class JsonCapTest : public DataFolderTest, public ::testing::WithParamInterface<CapCase> {
  protected:
    void Sized(const std::string& name, std::uintmax_t size) const {
        WriteText(name, "{\"a\": 1}");
        std::filesystem::resize_file(NativePath(name), size);  // the rest reads as zero bytes
    }
    CJsonFile m_file;
};

// Each kind of file is read up to its own cap; one above it is neither read nor left where the
// next save would replace it, and the user is told where it went.
TEST_P(JsonCapTest, FilesAboveTheirCapAreRefusedAndKeptAside) {
    const CapCase& c = GetParam();
    const std::string name = c.file;
    EXPECT_EQ(JsonFileCap(Path(name)), c.cap);
    Sized(name, c.cap);
    Json::Value value;
    EXPECT_EQ(m_file.ReadJson(Path(name), value), JsonReadResult::Parsed);
    EXPECT_EQ(value["a"].asInt(), 1);

    (void)win::TakeFileNotices();
    Sized(name, c.cap + 1);
    EXPECT_EQ(m_file.ReadJson(Path(name), value), JsonReadResult::TooLarge);
    EXPECT_TRUE(value.isNull());
    EXPECT_FALSE(Exists(name));
    ASSERT_EQ(KeptAsideTexts(name).size(), 1u);
    EXPECT_EQ(KeptAsideTexts(name)[0].size(), c.cap + 1);
    const std::vector<win::FileNotice> notices = win::TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].path, NativePath(name).string());

    // Nor does a save write a file above the cap: the program would not read it again.
    WriteText(name, "{\"a\": 1}");
    Json::Value large;
    large["text"] = std::string(c.cap, 'x');
    EXPECT_EQ(m_file.WriteJson(Path(name), large), -1);
    EXPECT_EQ(ReadText(name), "{\"a\": 1}");
    const std::vector<win::FileNotice> refused = win::TakeFileNotices();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].errnoValue, EFBIG);
    win::NoteSaveSucceeded(refused[0].path);

    Sized(name, c.cap + 1);
    EXPECT_EQ(m_file.readjsonFile(Path(name)), "");  // the raw bytes: nothing is read
    EXPECT_TRUE(m_file.ReadJsonForUpdate(Path(name)).isNull());
    EXPECT_FALSE(Exists(name));
    EXPECT_EQ(KeptAsideTexts(name).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JsonCapTest,
    ::testing::Values(CapCase{"Profile", "Default_Game1.json", kMaxProfileFileBytes},
                      CapCase{"List", "velmo_macro.config", kMaxListFileBytes},
                      CapCase{"Macro", "2024_01_01_00_00_00_000.mac", kMaxMacroFileBytes},
                      CapCase{"LightEffect", "2024_01_01_00_00_00_000.LIGHT", kMaxLightFileBytes},
                      CapCase{"OtherName", "notes.txt", kMaxJsonFileBytes}),
    test_support::ParamName());

// A data file the user made a link to another place in the folder stays a link; the save lands
// at its target.
TEST_F(JsonFileTest, SavingOverALinkWithinTheFolderWritesThroughToItsTarget) {
    std::filesystem::create_directory(NativePath("elsewhere"));
    WriteText("elsewhere/real.json", "{\"a\": 1}");
    std::filesystem::create_symlink("elsewhere/real.json", NativePath("linked.json"));
    std::filesystem::create_symlink("linked.json", NativePath("chained.json"));
    std::filesystem::create_symlink("elsewhere/new.json", NativePath("dangling.json"));

    Json::Value value;
    value["a"] = 2;
    ASSERT_EQ(m_file.WriteJson(Path("chained.json"), value), 0);
    ASSERT_EQ(m_file.WriteJson(Path("dangling.json"), value), 0);

    for (const char* link : {"linked.json", "chained.json", "dangling.json"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(NativePath(link))) << link;
    }
    EXPECT_EQ(m_file.ReadJson(Path("elsewhere/real.json")), value);
    EXPECT_EQ(m_file.ReadJson(Path("elsewhere/new.json")), value);
}

// A link that leads out of the folder, however it gets there, is replaced by the saved file: no
// save ever writes outside the data folder. The file it pointed at stays as it was.
TEST_F(JsonFileTest, SavingOverALinkOutOfTheFolderReplacesTheLink) {
    const std::filesystem::path outside = NativePath("").parent_path().parent_path() / "outside";
    std::filesystem::create_directories(outside);
    const std::string secret = "{\"not\": \"a profile\"}";
    std::ofstream(outside / "secret.json") << secret;
    std::filesystem::create_symlink(outside / "secret.json", NativePath("absolute.json"));
    std::filesystem::create_symlink("../outside/secret.json", NativePath("relative.json"));
    std::filesystem::create_symlink("relative.json", NativePath("chained.json"));
    std::filesystem::create_symlink(outside / "new.json", NativePath("dangling.json"));

    Json::Value value;
    value["a"] = 2;
    for (const char* link : {"chained.json", "absolute.json", "relative.json", "dangling.json"}) {
        ASSERT_EQ(m_file.WriteJson(Path(link), value), 0) << link;
        EXPECT_FALSE(std::filesystem::is_symlink(NativePath(link))) << link;
        EXPECT_EQ(m_file.ReadJson(Path(link)), value) << link;
    }
    std::ifstream in(outside / "secret.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), secret);
    EXPECT_FALSE(std::filesystem::exists(outside / "new.json"));
}

// A link to itself can be neither read nor written through: it is kept aside like any file that
// cannot be read, and the save lands.
TEST_F(JsonFileTest, ALinkLoopIsKeptAsideBeforeASave) {
    std::filesystem::create_symlink("loop.json", NativePath("loop.json"));
    EXPECT_EQ(m_file.WriteJson(Path("loop.json"), Json::Value(1)), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(NativePath("loop.json")));
    EXPECT_EQ(m_file.ReadJson(Path("loop.json")).asInt(), 1);
}

// Whatever the caller read, a save never destroys a file it could not read: the file is kept
// aside first, and the user is told where.
TEST_F(JsonFileTest, ASaveKeepsADamagedFileAsideWhateverTheCallerRead) {
    WriteText("p.json", "{\"Device\": [ torn");
    Json::Value document =
        m_file.ReadJson(Path("p.json"));  // null: a plain read sets nothing aside
    ASSERT_TRUE(Exists("p.json"));
    (void)win::TakeFileNotices();
    document["Device"][0]["LightInfo"]["Light"] = 2;
    ASSERT_EQ(m_file.WriteJson(Path("p.json"), document), 0);

    EXPECT_EQ(m_file.ReadJson(Path("p.json")), document);
    EXPECT_THAT(KeptAsideTexts("p.json"), ElementsAre("{\"Device\": [ torn"));
    const std::vector<win::FileNotice> notices = win::TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, win::FileNotice::Kind::kKeptAside);

    // A sound document, an empty file and no file at all are simply replaced.
    for (const char* text : {"{\"a\": 1}", ""}) {
        WriteText("q.json", text);
        ASSERT_EQ(m_file.WriteJson(Path("q.json"), document), 0);
        EXPECT_THAT(KeptAsideTexts("q.json"), IsEmpty());
    }
    EXPECT_THAT(win::TakeFileNotices(), IsEmpty());
}

// A file its owner made read-only keeps what it holds; repeated saves tell the user once, and a
// save that goes through again ends that cause.
TEST_F(JsonFileTest, AReadOnlyFileIsRespectedAndToldOncePerCause) {
    WriteText("ro.json", "{\"a\": 1}");
    std::filesystem::permissions(NativePath("ro.json"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read);
    (void)win::TakeFileNotices();
    for (int click = 0; click < 3; ++click) {
        win::SetLastError(0);
        EXPECT_EQ(m_file.WriteJson(Path("ro.json"), Json::Value(2)), -1);
        EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(ReadText("ro.json"), "{\"a\": 1}");
    std::vector<win::FileNotice> notices = win::TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, win::FileNotice::Kind::kSaveFailed);
    EXPECT_EQ(notices[0].errnoValue, EACCES);
    EXPECT_EQ(notices[0].path, NativePath("ro.json").string());

    std::filesystem::permissions(NativePath("ro.json"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(m_file.WriteJson(Path("ro.json"), Json::Value(2)), 0);
    std::filesystem::permissions(NativePath("ro.json"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(m_file.WriteJson(Path("ro.json"), Json::Value(3)), -1);
    EXPECT_EQ(win::TakeFileNotices().size(), 1u);
}

// A pipe or a device where a file should be is never opened for reading: it would block or never
// end.
TEST_F(JsonFileTest, APipeReadsAsUnreadableWithoutBlocking) {
    ASSERT_EQ(::mkfifo(NativePath("pipe.json").c_str(), 0600), 0);
    Json::Value value;
    EXPECT_EQ(m_file.ReadJson(Path("pipe.json"), value), JsonReadResult::Unreadable);
    EXPECT_EQ(m_file.readjsonFile(Path("pipe.json")), "");
    std::filesystem::create_symlink("/dev/zero", NativePath("zero.json"));
    EXPECT_EQ(m_file.ReadJson(Path("zero.json"), value), JsonReadResult::Unreadable);
}

// Documents of unchanged files are not parsed again; any change of the text, even in place and of
// the same size, is read anew.
TEST_F(JsonFileTest, AFileChangedInPlaceIsReadAnew) {
    WriteText("c.json", "{\"a\": 1}");
    EXPECT_EQ(m_file.ReadJson(Path("c.json"))["a"].asInt(), 1);
    EXPECT_EQ(m_file.ReadJson(Path("c.json"))["a"].asInt(), 1);
    WriteText("c.json", "{\"a\": 2}");
    EXPECT_EQ(m_file.ReadJson(Path("c.json"))["a"].asInt(), 2);
    Json::Value changed = m_file.ReadJson(Path("c.json"));
    changed["b"] = 3;  // a copy: what the next read gives is the file's
    EXPECT_FALSE(m_file.ReadJson(Path("c.json")).isMember("b"));
}

// Temporary files of saves that were killed go at the next save of the same file; one that a save
// in progress still holds, and those of other files, stay.
TEST_F(JsonFileTest, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
    WriteText("p.json.Ab12Cd.tmp", "killed");
    WriteText("p.json.zz99zz.tmp", "in progress");
    WriteText("q.json.Ab12Cd.tmp", "another file's");
    WriteText("p.json.Ab12Cd.tmpx", "not ours");
    const int held = ::open(NativePath("p.json.zz99zz.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_EQ(m_file.WriteJson(Path("p.json"), Json::Value(1)), 0);
    ::close(held);

    EXPECT_FALSE(Exists("p.json.Ab12Cd.tmp"));
    EXPECT_TRUE(Exists("p.json.zz99zz.tmp"));
    EXPECT_TRUE(Exists("q.json.Ab12Cd.tmp"));
    EXPECT_TRUE(Exists("p.json.Ab12Cd.tmpx"));
    EXPECT_EQ(m_file.ReadJson(Path("p.json")).asInt(), 1);
}

TEST(JsonTimeStampTest, FormatsTheLocalTime) {
    auto clock = std::make_shared<win::ManualClock>();
    win::ScopedClock scoped(clock);
    win::SYSTEMTIME time;
    time.wYear = 2021;
    time.wMonth = 5;
    time.wDay = 10;
    time.wHour = 14;
    time.wMinute = 3;
    time.wSecond = 7;
    time.wMilliseconds = 42;
    clock->SetLocalTime(time);
    EXPECT_EQ(CJsonFile().GetTimeStampText(), "2021_05_10_14_03_07_042");
    clock->Advance(1000);
    EXPECT_EQ(CJsonFile().GetTimeStampText(), "2021_05_10_14_03_08_042");
}

}  // namespace
}  // namespace profile
