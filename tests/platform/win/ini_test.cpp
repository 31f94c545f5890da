// INI files: edits keep every other line, names compare without case, Windows buffer rules.
#include "platform/win/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/file_notices.h"
#include "platform/win/last_error.h"
#include "platform/win/temp_dir.h"
#include "support/param_name.h"

namespace win {
namespace {

using testing_support::TempDir;

// Runs the profile functions against one INI file in a temporary folder and checks both what they
// answer and the exact bytes they leave on disk. m_native and m_file name the same file, with a
// slash and with a backslash: WriteText and ReadText go straight to the file through the first,
// Get and Write go through the profile functions with the second. A test usually writes a starting
// text, edits it with Write and compares the whole file, so a change to an unrelated line shows
// too.
class Ini : public testing::Test {
  protected:
    TempDir m_dir;
    std::string m_native = m_dir / "LoginCloud.ini";
    // The program builds its paths with backslashes.
    std::u16string m_file = Utf8ToUtf16(m_dir.path()) + u"\\LoginCloud.ini";

    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next call reads it.
    void WriteText(const std::string& text) const { std::ofstream(m_native) << text; }
    std::string ReadText() const {
        std::ifstream in(m_native);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The default "0" tells a missing key from an empty value. The result is cut by the returned
    // length, not at the terminator, so a wrong count fails the comparison too.
    std::u16string Get(const WCHAR* section, const WCHAR* key, const WCHAR* def = u"0") const {
        WCHAR buf[260] = {};
        const DWORD n = GetPrivateProfileStringW(section, key, def, buf, 260, m_file.c_str());
        return std::u16string(buf, n);
    }
    // A null value deletes the key, and a null key deletes the whole section.
    BOOL Write(const WCHAR* section, const WCHAR* key, const WCHAR* value) const {
        return WritePrivateProfileStringW(section, key, value, m_file.c_str());
    }
};

TEST_F(Ini, EditsChangeOnlyTheirLines) {
    WriteText(
        "; login cache\r\n"
        "[ID]\r\n"
        "Profile1 = abc\r\n"
        "# not a comment marker here, just a line\r\n"
        "\r\n"
        "[TOKEN]\r\n"
        "Profile1=t1\r\n");
    // Section and key are found despite their case. The file keeps its own spelling, Profile1, but
    // the line is written anew without the spaces around the equals sign.
    ASSERT_TRUE(Write(u"id", u"PROFILE1", u"xyz"));
    // A new key goes after the last line of its section that is not blank, so the empty line
    // before [TOKEN] still separates the two sections.
    ASSERT_TRUE(Write(u"ID", u"Profile2", u"def"));
    ASSERT_TRUE(Write(u"PASSWORD", u"Profile1", u"p1"));
    EXPECT_EQ(ReadText(),
              "; login cache\r\n"
              "[ID]\r\n"
              "Profile1=xyz\r\n"
              "# not a comment marker here, just a line\r\n"
              "Profile2=def\r\n"
              "\r\n"
              "[TOKEN]\r\n"
              "Profile1=t1\r\n"
              "[PASSWORD]\r\n"
              "Profile1=p1\r\n");
}

TEST_F(Ini, ReadsTrimAndUnquoteAndFallBackToTheDefault) {
    WriteText("[Skin]\nname =  \"blue sky\"  \nempty=\nsingle='x'\n");
    // The blanks outside the quotes go first, then the quotes; the blank inside them stays.
    EXPECT_EQ(Get(u"SKIN", u"NAME"), u"blue sky");
    EXPECT_EQ(Get(u"skin", u"single"), u"x");
    // A key without a value is still present, so the default is not used.
    EXPECT_EQ(Get(u"Skin", u"empty"), u"");
    EXPECT_EQ(Get(u"Skin", u"missing"), u"0");
    // Trailing blanks are cut from the default as well, and a null default reads as an empty one.
    EXPECT_EQ(Get(u"Skin", u"missing", u"dflt  "), u"dflt");
    EXPECT_EQ(Get(u"Skin", u"missing", nullptr), u"");
    EXPECT_EQ(Get(u"Other", u"name"), u"0");
    std::filesystem::remove(m_native);
    EXPECT_EQ(Get(u"Skin", u"name"), u"0");
}

TEST_F(Ini, DeleteKeyAndSection) {
    WriteText("[A]\nk1=1\n; about k2\nk2=2\n[B]\nk=3\n");
    ASSERT_TRUE(Write(u"a", u"K1", nullptr));
    // Only the key's own line goes; the comment below it stays until the whole section is deleted.
    EXPECT_EQ(ReadText(), "[A]\n; about k2\nk2=2\n[B]\nk=3\n");
    ASSERT_TRUE(Write(u"A", nullptr, nullptr));
    EXPECT_EQ(ReadText(), "[B]\nk=3\n");
    EXPECT_EQ(Get(u"A", u"k2"), u"0");
    EXPECT_EQ(Get(u"B", u"k"), u"3");
}

TEST_F(Ini, DeletingFromAMissingFileDoesNotCreateIt) {
    // Having nothing to delete is a success, and must not leave an empty file behind.
    EXPECT_TRUE(Write(u"A", u"k", nullptr));
    EXPECT_TRUE(Write(u"A", nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(m_native));
}

TEST_F(Ini, FirstWriteCreatesAUtf8FileWithWindowsLineEnds) {
    ASSERT_TRUE(Write(u"SKINIMAGE", u"path", u"\u76AE\u80A4.png"));
    // Each of the two characters takes three bytes in UTF-8: U+76AE is E7 9A AE and U+80A4 is E8
    // 82 A4.
    EXPECT_EQ(ReadText(), "[SKINIMAGE]\r\npath=\xE7\x9A\xAE\xE8\x82\xA4.png\r\n");
    EXPECT_EQ(Get(u"SKINIMAGE", u"path"), u"\u76AE\u80A4.png");
}

TEST_F(Ini, FileWithoutFinalLineEndGetsOneBeforeNewLines) {
    WriteText("[A]\nk=1");
    ASSERT_TRUE(Write(u"A", u"j", u"2"));
    ASSERT_TRUE(Write(u"B", u"k", u"3"));
    // The added lines take the LF ends that the file already uses; CR LF is for files that start
    // out empty. Without the line end added after k=1, the next key would run into its value.
    EXPECT_EQ(ReadText(), "[A]\nk=1\nj=2\n[B]\nk=3\n");

    // Cut after the CR of its last CR LF: the value is the same before and after another key is
    // written, and the line end is completed.
    WriteText("[A]\r\nk=1\r");
    EXPECT_EQ(Get(u"A", u"k"), u"1");
    ASSERT_TRUE(Write(u"A", u"j", u"2"));
    EXPECT_EQ(Get(u"A", u"k"), u"1");
    EXPECT_EQ(ReadText(), "[A]\r\nk=1\r\nj=2\r\n");
}

TEST_F(Ini, RefusesInputThatWouldChangeTheFileStructure) {
    WriteText("[ID]\nP=1\n");
    struct Bad {
        const WCHAR* section;
        const WCHAR* key;
        const WCHAR* value;
    };
    // Written as they are, these would read back as something else: the line breaks in the value
    // would open a second [TOKEN] section, a=b would become key a with the value b=1, and a
    // bracket would end or start a section header. A name of blanks is empty once trimmed.
    for (const Bad& bad : {Bad{u"ID", u"P", u"x\r\n[TOKEN]\r\nP=stolen"}, Bad{u"ID", u"a=b", u"1"},
                           Bad{u"ID]x", u"P", u"1"}, Bad{u"ID", u"[TOKEN]", u"1"},
                           Bad{u"I\nD", u"P", u"1"}, Bad{u"ID", u"  ", u"1"}}) {
        // Cleared in each round, so the code has to come from this case and not from the one
        // before.
        SetLastError(0);
        EXPECT_FALSE(Write(bad.section, bad.key, bad.value));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(ReadText(), "[ID]\nP=1\n");
}

TEST_F(Ini, ABatchIsOneWriteThatEditsAsSingleWritesWould) {
    WriteText("; cache\r\n[ID]\r\n0=player1\r\n\r\n[17]\r\nNAME=old\r\n[18]\r\nNAME=gone\r\n");
    // An empty value deletes a key, and an empty key with it deletes the section. The two changes
    // for section 19 are apart in the list yet have to end up under one header, and "id" has to
    // find [ID].
    const std::vector<IniChange> changes = {
        {u"17", u"NAME", u"new"},
        {u"17", u"GRADE", u"4"},
        {u"18", std::nullopt, std::nullopt},
        {u"19", u"NAME", u"added"},
        {u"id", u"0", std::nullopt},
        {u"19", u"GRADE", u"1"},
    };
    ASSERT_TRUE(WritePrivateProfileChanges(m_file.c_str(), changes));
    // [ID] keeps its header and its blank line although its only key is gone; removing the last
    // key does not remove the section.
    EXPECT_EQ(ReadText(),
              "; cache\r\n[ID]\r\n\r\n[17]\r\nNAME=new\r\nGRADE=4\r\n"
              "[19]\r\nNAME=added\r\nGRADE=1\r\n");

    // One refused change refuses the whole batch.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileChanges(m_file.c_str(),
                                            {{u"20", u"NAME", u"x"}, {u"20", u"a=b", u"1"}}));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The first change was valid by itself, so finding no section 20 shows that nothing was
    // written before the second was refused.
    EXPECT_EQ(Get(u"20", u"NAME"), u"0");
}

// 2000 sections with six keys each make 12000 changes, in sections 1000 to 2999. The first batch
// adds every key, the second has to find and replace each one.
TEST_F(Ini, ABatchOfThousandsOfSectionsAndOneReadOfThemAll) {
    std::vector<IniChange> changes;
    for (int id = 0; id < 2000; ++id) {
        const std::u16string section = Utf8ToUtf16(std::to_string(1000 + id));
        for (const char16_t* key : {u"GRADE", u"NAME", u"URL", u"ORGIN", u"INAME", u"TIME"})
            changes.push_back({section, std::u16string(key), section + u"-" + key});
    }
    ASSERT_TRUE(WritePrivateProfileChanges(m_file.c_str(), changes));
    ASSERT_TRUE(WritePrivateProfileChanges(m_file.c_str(), changes));  // every key exists now
    const IniValues values = IniValues::Read(m_file.c_str());
    // Values read in one go follow the same rules as single reads: names match without case, and a
    // missing section, such as 3000, one past the last, gives the default with its trailing blank
    // cut.
    EXPECT_EQ(values.Get(u"2999", u"time", u"0"), u"2999-TIME");
    EXPECT_EQ(values.Get(u"1000", u"GRADE", u"0"), u"1000-GRADE");
    EXPECT_EQ(values.Get(u"3000", u"GRADE", u"0 "), u"0");
    EXPECT_EQ(Get(u"2500", u"URL"), u"2500-URL");
}

TEST_F(Ini, AFileForTheUserAloneLosesWhatOthersCouldReadAtItsNextWrite) {
    WriteText("[TOKEN]\n0=0\n");
    // Set explicitly, because the mode of a new file depends on the umask of whoever runs the
    // tests.
    ASSERT_EQ(::chmod(m_native.c_str(), 0644), 0);
    ASSERT_TRUE(Write(u"TOKEN", u"1", u"x"));
    struct stat st {};
    ASSERT_EQ(::stat(m_native.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644U);  // an ordinary write keeps the user's choice
    // Asking for owner-only access narrows the mode of a file that exists already, from 0644 to
    // 0600, and not just that of a new one.
    ASSERT_TRUE(WritePrivateProfileChanges(m_file.c_str(), {{u"TOKEN", u"0", u"secret"}},
                                           FileAccess::kOwnerOnly));
    ASSERT_EQ(::stat(m_native.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
}

TEST_F(Ini, MissingFolderIsReported) {
    const std::u16string file = Utf8ToUtf16(m_dir.path()) + u"\\missing\\a.ini";
    SetLastError(0);
    // A write creates the file but never the folder it belongs in.
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// A settings file far larger than any the program writes is not read: it is kept aside (the user
// is told) and reads as missing, and the next write starts a new one.
TEST_F(Ini, AnOversizedFileIsKeptAsideAndReadsAsMissing) {
    WriteText("[ID]\nP=1\n");
    // Grows the file to 67108864 bytes while its first lines stay valid. P=1 is still there to be
    // found, so the default below shows that the content was not used.
    std::filesystem::resize_file(m_native, 64u << 20);
    (void)TakeFileNotices();
    // The read itself moves the file away; no write is needed for that.
    EXPECT_EQ(Get(u"ID", u"P"), u"0");
    EXPECT_FALSE(std::filesystem::exists(m_native));
    const std::vector<FileNotice> notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(notices[0].keptAs), 64u << 20);
    ASSERT_TRUE(Write(u"ID", u"P", u"2"));
    // The new file starts from nothing: it has CR LF ends, where the old text had LF.
    EXPECT_EQ(ReadText(), "[ID]\r\nP=2\r\n");
}

// What a write cannot read first (a folder in the file's place) is never replaced; a file its
// owner made read-only keeps its text. Each is told once.
TEST_F(Ini, WhatCannotBeReadOrIsReadOnlyIsNeverReplaced) {
    (void)TakeFileNotices();
    std::filesystem::create_directory(m_native);
    // Tried twice for the same cause, so that the count below shows the repeat is not told again.
    EXPECT_FALSE(Write(u"ID", u"P", u"1"));
    EXPECT_FALSE(Write(u"ID", u"P", u"1"));
    EXPECT_TRUE(std::filesystem::is_directory(m_native));
    // This removes a folder only when it is empty, so it also relies on the failed writes having
    // left nothing inside.
    std::filesystem::remove(m_native);

    WriteText("[ID]\nP=1\n");
    // Replaces the whole mode, leaving read permission for the owner alone.
    std::filesystem::permissions(m_native, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    SetLastError(0);
    EXPECT_FALSE(Write(u"ID", u"P", u"2"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadText(), "[ID]\nP=1\n");
    const std::vector<FileNotice> notices = TakeFileNotices();
    // Three failed writes give two notices: both tries on the folder share one, and the read-only
    // file adds another because its cause differs, though the path is the same.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, FileNotice::Kind::kSaveFailed);
    EXPECT_EQ(notices[1].errnoValue, EACCES);
}

struct Truncation {
    const char* name;
    const WCHAR* section;  // null: list the sections
    const WCHAR* key;      // null: list the keys
    DWORD size;
    DWORD expectedReturn;
    std::u16string expectedBuffer;  // the first `size` characters
};

class IniTruncation : public Ini, public testing::WithParamInterface<Truncation> {};

TEST_P(IniTruncation, FollowsTheWindowsRules) {
    WriteText("[A]\nvalue=abcdef\nk2=x\n[BB]\n");
    const Truncation& c = GetParam();
    // The filler shows which places were written. It has 16 places because that is the largest
    // size a case passes; a larger one would need a longer buffer.
    std::u16string buf(16, u'#');
    EXPECT_EQ(GetPrivateProfileStringW(c.section, c.key, u"", buf.data(), c.size, m_file.c_str()),
              c.expectedReturn);
    // Compares only as many characters as the case lists, so a case has to list the filler itself
    // to prove that a place was left alone.
    EXPECT_EQ(buf.substr(0, c.expectedBuffer.size()), c.expectedBuffer);
}

// A cut value keeps size - 1 characters and one terminator: size 4 gives "abc" and returns 3. A
// cut list keeps size - 2 and ends with two: size 5 gives "val" and returns 3. A list that fits
// counts the terminator of each name but not the final one: "value" and "k2" return 6 + 3 = 9. The
// explicit lengths are needed because a string built from a bare literal would stop at its first
// null.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTruncation,
    testing::Values(Truncation{"ValueNoRoom", u"A", u"value", 0, 0, u"#"},
                    Truncation{"ValueOnlyTerminator", u"A", u"value", 1, 0, {u"\0#", 2}},
                    Truncation{"ValueCut", u"A", u"value", 4, 3, {u"abc\0", 4}},
                    Truncation{"ValueExact", u"A", u"value", 7, 6, {u"abcdef\0", 7}},
                    Truncation{"SectionsFit", nullptr, nullptr, 16, 5, {u"A\0BB\0\0", 6}},
                    Truncation{"SectionsCut", nullptr, nullptr, 4, 2, {u"A\0\0\0", 4}},
                    Truncation{"KeysFit", u"a", nullptr, 16, 9, {u"value\0k2\0\0", 10}},
                    Truncation{"KeysCut", u"a", nullptr, 5, 3, {u"val\0\0", 5}},
                    Truncation{"EmptySection", u"BB", nullptr, 16, 0, {u"\0\0", 2}}),
    test_support::ParamName());

TEST_F(Ini, IntegerValues) {
    WriteText("[N]\na=42\nb= -7 \nc=12abc\nd=abc\ne=\n");
    const WCHAR* file = m_file.c_str();
    EXPECT_EQ(GetPrivateProfileIntW(u"n", u"A", 5, file), 42u);
    // The function returns an unsigned number, so -7 arrives as 4294967289 and has to be cast
    // back.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"N", u"b", 5, file)), -7);
    // Digits count up to the first other character, so 12abc gives 12. Text without leading digits
    // gives 0, while an empty value gives the default, as a missing key does.
    EXPECT_EQ(GetPrivateProfileIntW(u"N", u"c", 5, file), 12u);
    EXPECT_EQ(GetPrivateProfileIntW(u"N", u"d", 5, file), 0u);
    EXPECT_EQ(GetPrivateProfileIntW(u"N", u"e", 5, file), 5u);
    EXPECT_EQ(GetPrivateProfileIntW(u"N", u"missing", 5, file), 5u);
}

TEST_F(Ini, ConcurrentWritersLoseNoKey) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 5; ++i) {
                // Thread and round pick the second and third letters, from kaa to kde, so the 20
                // names are all different and a lost write lowers the count.
                const std::u16string key{u'k', static_cast<char16_t>(u'a' + t),
                                         static_cast<char16_t>(u'a' + i)};
                // Each write changes a file that the other threads are changing too. If two of
                // them started from the same old text, the later one would drop the other's key.
                Write(u"S", key.c_str(), u"v");
            }
        });
    }
    // All the writers have to end before the count, or it could miss keys still to come.
    for (auto& th : threads) {
        th.join();
    }
    WCHAR buf[512] = {};
    const DWORD n = GetPrivateProfileStringW(u"S", nullptr, u"", buf, 512, m_file.c_str());
    EXPECT_EQ(n, 20u * 4u);  // twenty names of three characters, each with its terminator
}

}  // namespace
}  // namespace win
