// No read of a JSON member in src/ can throw: every one goes through the typed access. The scan
// itself is tried on small pieces of code first, so that a scan that finds nothing means
// something.
#include "json_read_scan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/param_name.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

// Checks the scan on small pieces of code, then turns it on the program's own source tree. Each
// ScanCase pairs a snippet with the faults it must give, and the parameterised test compares them
// in order. The last test reads every .h and .cpp file under src, gathers member names from all
// the headers, scans each file that is not a listed exception, and fails with one report of all
// the reads it found.
struct ScanCase {
    const char* name;
    const char* code;
    std::vector<std::string> faults;  // what each fault names, in order
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

// Cases with an empty list matter as much as the others: they pin down what the scan must leave
// alone, such as writes to fresh values, other containers, and text inside comments and strings. A
// new rule in the scanner needs one case of each kind. WriteThroughChain expects two faults for
// three subscripts, because `[0]` follows a `]` and has no name to look up.
const ScanCase kScanCases[] = {
    {"ConversionAfterKey",
     "int F(const Json::Value& v) { return v[\"a\"].asInt(); }",
     {"subscript with a key", "asInt"}},
    {"TypedRead", "int F(const Json::Value& v) { return profile::JsonGetInt(v, \"a\"); }", {}},
    {"ConversionThroughPointer",
     "std::string F(const Json::Value* v) { return v->asString(); }",
     {"asString"}},
    {"ObjectQueries",
     "bool F(const Json::Value& v) { return v.isMember(\"a\") || v.get(\"b\", 0).isNull(); }",
     {"isMember", "get with a key"}},
    {"MemberNames",
     "void F(const Json::Value& v) { for (auto& n : v.getMemberNames()) Use(n); }",
     {"getMemberNames"}},
    {"WriteToFreshObject",
     "Json::Value F() { Json::Value e(Json::objectValue); e[\"a\"] = 1; e[\"b\"] = 2; return e; }",
     {}},
    {"WriteToFreshValues",
     "void F() { Json::Value a; a[\"x\"] = 1; Json::Value b = Json::Value(Json::arrayValue);\n"
     "b[0u] = 2; b.append(3); }",
     {}},
    {"WriteToCopyOfRead",
     "void F(const Json::Value& list) { Json::Value e = list; e[\"a\"] = 1; }",
     {"subscript with a key"}},
    {"WriteAfterFreshReplaced",
     "void F() { Json::Value e; e = Load(); e[\"a\"] = 1; }",
     {"subscript with a key"}},
    {"ReadOfFreshValue",
     "void F() { Json::Value e(Json::objectValue); if (e[\"a\"] == 1) Use(); }",
     {"subscript with a key"}},
    {"WriteThroughChain",
     "void F(Json::Value& doc) { doc[\"Device\"][0][\"KeyList\"] = 1; }",
     {"subscript with a key", "subscript with a key"}},
    {"KeyOfCallResult",
     "Json::Value Load();\nvoid F() { Use(Load()[\"a\"]); }",
     {"subscript with a key"}},
    {"IndexOfParameter",
     "void F(const Json::Value& list) { for (int i = 0; i < 3; ++i) Use(list[i]); }",
     {"subscript of list"}},
    {"IndexOfRangeElement",
     "void F(const Json::Value& all) { for (const Json::Value& row : all) Use(row[0u]); }",
     {"subscript of row"}},
    {"IndexOfMember", "void C::F() { Use(m_Doc[0u]); }", {"subscript of m_Doc"}},
    {"AppendToParameter",
     "void F(Json::Value& list, Json::Value item) { list.append(item); item.clear(); }",
     {"append on list", "clear on item"}},
    {"OtherContainers",
     "void F() { std::vector<int> v(3); v[1] = 2; int a[2]; a[0] = 1; v.clear();\n"
     "auto f = [&](int x) { return x; }; }",
     {}},
    {"KeysOfOtherMaps",
     "void F() { std::map<std::string, int> m; m[\"a\"] = 1; Use(m[\"b\"]); }",
     {}},
    {"ScopeEnds",
     "void A(const Json::Value& list) { Use(list); }\n"
     "void B() { std::vector<int> list(2); list[0] = 1; }",
     {}},
    {"CommentsAndStrings",
     "// v[\"a\"].asInt()\nconst char* t = \"x[\\\"a\\\"].asInt()\"; /* m_Doc[0u] */\n"
     "const char* r = R\"(v[\"a\"].asBool())\";",
     {}},
    {"DigitSeparatorIsNoQuote",
     "void F() { int x = 1'000; Json::Value e; e[\"a\"] = x; char q = '\"'; e[\"b\"] = q; }",
     {}},
};

// Serves the TEST_P cases only; the plain TEST cases below share the suite's name but not this
// class.
class JsonReadScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(JsonReadScanTest, FindsWhatCanThrow) {
    const ScanCase& c = GetParam();
    std::vector<std::string> found;
    // The set stands for names gathered from headers, which is why IndexOfMember is reported
    // although its snippet never declares m_Doc.
    for (const JsonReadFault& fault : FindThrowingJsonReads(c.code, {"m_Doc"}))
        found.push_back(fault.what);
    // Compares whole vectors, so an extra fault, a missing one or a wrong order each fails the
    // case.
    EXPECT_EQ(found, c.faults);
}

INSTANTIATE_TEST_SUITE_P(Code, JsonReadScanTest, ::testing::ValuesIn(kScanCases), ParamName());

TEST(JsonReadScanTest, FaultsCarryTheirLine) {
    const std::vector<JsonReadFault> faults =
        FindThrowingJsonReads("void F(const Json::Value& v) {\n\n  Use(v.asBool());\n}\n", {});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, 3);
}

// Three declarations must be passed over: the reference, because `&` follows the type directly;
// the vector, because `>` does; and the field `list`, because it lacks the `m_` prefix.
TEST(JsonReadScanTest, HeaderMembersAreNamed) {
    EXPECT_EQ(JsonMemberNames("class C {\n  Json::Value m_Doc;\n  Json::Value m_List{};\n"
                              "  const Json::Value& Doc() const;\n  std::vector<Json::Value> v;\n"
                              "};\nstruct R {\n  Json::Value list;\n};\n"),
              (std::set<std::string>{"m_Doc", "m_List"}));
}

// Binary mode keeps the bytes as they are on every platform; the scan counts `\n` alone, so files
// with `\r\n` give the same line numbers.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Files that may use jsoncpp's own calls, each with its reason.
const std::map<std::string, std::string> kExceptions = {
    {"profile/json_value_access.h", "the typed access itself"},
    {"profile/json_value_access.cpp", "the typed access itself"},
    {"profile/json_styled_text.cpp", "the writer converts each value by the type it has tested"},
    {"platform/win/registry.cpp",
     "below the profile library; every value it reads was checked for its type when the file "
     "was loaded (IsValidDocument), and a file that fails the check is not used"},
};

// Works in two passes over the loaded files, because a member declared in one header is used in
// other files: all names must be known before the first file is scanned.
TEST(JsonReadScanTest, SourceTreeReadsJsonOnlyThroughTypedAccess) {
    // The variable must name the directory that holds `src`. ASSERT ends the test here, before a
    // null pointer could reach fs::path.
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const fs::path src = fs::path(root) / "src";
    // A sorted map makes the report's order independent of the order in which the directory is
    // walked.
    std::map<std::string, std::string> sources;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        // generic_string writes forward slashes on Windows too, so the keys match those of
        // kExceptions.
        if (entry.is_regular_file() && (path.extension() == ".h" || path.extension() == ".cpp"))
            sources[path.lexically_relative(src).generic_string()] = ReadText(path);
    }
    // With no files the loops below would find nothing and the test would pass for a wrong path.
    ASSERT_FALSE(sources.empty());
    std::set<std::string> members;
    for (const auto& [name, text] : sources) {
        // merge leaves a name that is already present in the temporary set, so the same member
        // name in two headers does no harm.
        if (name.ends_with(".h"))
            members.merge(JsonMemberNames(text));
    }
    // Collected over all files and raised once at the end, so a single run shows every place to
    // change.
    std::string report;
    for (const auto& [name, text] : sources) {
        if (kExceptions.count(name) != 0)
            continue;
        for (const JsonReadFault& fault : FindThrowingJsonReads(text, members))
            report += "src/" + name + ":" + std::to_string(fault.line) + ": " + fault.what + "\n";
    }
    // An exception whose file was moved or deleted fails the test; otherwise a stale entry would
    // stay and excuse a later file of that name.
    for (const auto& [name, reason] : kExceptions)
        EXPECT_EQ(sources.count(name), 1u) << "listed exception src/" << name << " is gone";
    if (!report.empty())
        ADD_FAILURE() << "Read these through profile/json_value_access.h:\n" << report;
}

}  // namespace
}  // namespace test_support
