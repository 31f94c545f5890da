// Module loading: registered stand-ins, the program-folder rule, reference counts, error codes.
#include "platform/win/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/folders.h"
#include "platform/win/last_error.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

using testing_support::TempDir;

// Counts calls, so a test can tell that the pointer it looked up leads to this very function.
int g_initCalls = 0;
LONG_PTR FakeInit() {
    return ++g_initCalls;
}

constexpr const WCHAR* kHeadsetDll = u"DLL3S_UsbAudio16xx_x32.dll";

// Each test gets a fresh registration. TearDown frees the name again, because registering a name
// that is still taken is refused.
class RegisteredModule : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterModule(kHeadsetDll, {{"Init", reinterpret_cast<FARPROC>(&FakeInit)}}));
    }
    void TearDown() override { UnregisterModule(kHeadsetDll); }
};

TEST_F(RegisteredModule, FoundWithoutCaseAndCountedByReference) {
    // The case differs in the name and in the extension, and the second load leaves the extension
    // out. Both must give the same handle, and each adds a reference.
    HMODULE first = LoadLibraryW(u"dll3s_usbaudio16XX_x32.DLL");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadLibraryW(u"DLL3S_UsbAudio16xx_x32"), first);

    FARPROC init = GetProcAddress(first, "Init");
    ASSERT_NE(init, nullptr);
    g_initCalls = 0;
    // Cast back to the function's real type before the call, since calling through a different
    // type is undefined.
    EXPECT_EQ(reinterpret_cast<LONG_PTR (*)()>(init)(), 1);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddress(first, "Init"), nullptr);  // one reference left
    EXPECT_TRUE(FreeLibrary(first));
    // Cleared so that the code checked below can only come from the call in between.
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(first, "Init"), nullptr);
}

TEST_F(RegisteredModule, MissingEntryGives127) {
    HMODULE module = LoadLibraryW(kHeadsetDll);
    ASSERT_NE(module, nullptr);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "init"), nullptr);  // entry names are exact
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetSystemErrorText(GetLastError()), u"The specified procedure could not be found.");
    SetLastError(0);
    // Windows lets a small number stand in for the name pointer. The value 7 is no address, so it
    // must not be read as text.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<const char*>(7)), nullptr);  // an ordinal
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(module);
}

TEST_F(RegisteredModule, NameIsTakenOnceAndUnregisteringKeepsLoadedModules) {
    // Differs from the registered name only in case, so it counts as taken.
    EXPECT_FALSE(RegisterModule(u"dll3s_usbaudio16xx_x32.dll", {}));
    HMODULE module = LoadLibraryW(kHeadsetDll);
    ASSERT_NE(module, nullptr);
    // Unregistering only stops later loads by this name: the handle already held still finds
    // "Init" and can be freed once.
    EXPECT_TRUE(UnregisterModule(kHeadsetDll));
    EXPECT_NE(GetProcAddress(module, "Init"), nullptr);
    EXPECT_EQ(LoadLibraryW(kHeadsetDll), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(RegisterModule(kHeadsetDll,
                               {{"Init", reinterpret_cast<FARPROC>(&FakeInit)}}));  // for TearDown
}

// Removes a file placed in the program folder, also when an assertion ends the test early.
struct RemoveOnExit {
    std::string path;
    ~RemoveOnExit() {
        // The overload with an error code does not throw, which matters in a destructor that may
        // run while a test is failing.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

// The path of a shared object the test program already uses, to offer the loader real files.
std::string SystemMathLibrary() {
    Dl_info info{};
    // Finds `cos` among the objects already loaded, then dladdr leads from its address back to the
    // file that holds it. An empty result means failure, which the callers assert against.
    void* cosine = ::dlsym(RTLD_DEFAULT, "cos");
    if (cosine == nullptr || ::dladdr(cosine, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
}

TEST(ModuleLoading, MissingModuleGives126AndItsText) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"DrvInDll.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetSystemErrorText(GetLastError()), u"The specified module could not be found.");
}

TEST(ModuleLoading, NeverSearchesOutsideTheProgramFolder) {
    const std::string system = SystemMathLibrary();
    ASSERT_FALSE(system.empty());
    const std::string soname = std::filesystem::path(system).filename().string();
    TempDir elsewhere;
    // A real, loadable library, so a refusal must be due to where it lies and not to a broken
    // file.
    std::filesystem::copy_file(system, elsewhere / "libelsewhere.so");
    const std::string link =
        GetProgramFolder() + "libvelmo_escape_" + std::to_string(::getpid()) + ".so";
    // The link itself lies in the program folder but its target does not, so checking the name
    // alone would let it through.
    std::filesystem::create_symlink(system, link);
    const RemoveOnExit removeLink{link};

    // The bare names matter because the system loader would find them through its own search path;
    // the others leave the folder by absolute path, by "..\" or through the link.
    for (const std::string& name : std::vector<std::string>{
             soname, system, std::string("libm.so"), elsewhere / "libelsewhere.so",
             std::string("..\\..\\") + soname, std::filesystem::path(link).filename().string()}) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(Utf8ToUtf16(name).c_str()), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << name;
    }
}

TEST(ModuleLoading, DllNameMapsToASharedObjectInTheProgramFolder) {
    const std::string system = SystemMathLibrary();
    ASSERT_FALSE(system.empty());
    // The process id keeps runs that share a program folder from using the same file.
    const std::string stem = "velmo_probe_" + std::to_string(::getpid());
    const std::string copy = GetProgramFolder() + "lib" + stem + ".so";
    std::filesystem::copy_file(system, copy);
    const RemoveOnExit removeCopy{copy};

    // A stem of velmo_probe_12 is asked for as velmo_probe_12.DLL and must be found as
    // libvelmo_probe_12.so.
    HMODULE byDllName = LoadLibraryW(Utf8ToUtf16(stem + ".DLL").c_str());
    ASSERT_NE(byDllName, nullptr);
    // The full path gives the same handle and takes a second reference, hence two successful frees
    // below and a third that fails.
    EXPECT_EQ(LoadLibraryW(Utf8ToUtf16(copy).c_str()), byDllName);
    using Cosine = double (*)(double);
    auto cosine = reinterpret_cast<Cosine>(GetProcAddress(byDllName, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(byDllName, "no_such_entry"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(byDllName));
    EXPECT_TRUE(FreeLibrary(byDllName));
    EXPECT_FALSE(FreeLibrary(byDllName));
}

}  // namespace
}  // namespace win
