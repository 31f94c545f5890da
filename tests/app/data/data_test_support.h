// Test support: a private default folder (a copy of the shipped DefaultData) and user folder, a
// manual clock with a known local time, and Rozur Eviz settings that behave like the real ones.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/data/user_data_bootstrap.h"
#include "platform/win/clock.h"
#include "profile/data_folder_fixture.h"
#include "profile/json_file.h"

namespace app::testing {

// The shipped default data folder of the source tree.
inline std::filesystem::path ShippedDefaultData() {
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "resources" / "DefaultData";
}

// The settings of the main window's usage statistics: the time starts at 18:00, the setters
// refuse what the real ones refuse.
class FakeSmartEyesSettings final : public ISmartEyesSettings {
  public:
    void SetActivated(bool activated) override { bActivated = activated; }
    bool IsActivated() const override { return bActivated; }
    void SetStarted(bool started) override { bStarted = started; }
    bool SetSenseFlag(int index, bool flag) override {
        if (index < 0 || index >= static_cast<int>(sense.size())) {
            ++nRefusedSenseFlags;
            return false;
        }
        sense[static_cast<std::size_t>(index)] = flag;
        return true;
    }
    bool SetSenseTime(int hour, int minute) override {
        if (hour < 0 || hour > 24 || minute < 0 || minute > 59) {
            return false;
        }
        nHour = hour;
        nMinute = minute;
        return true;
    }

    bool bActivated = false;
    bool bStarted = false;
    std::array<bool, 5> sense{};
    int nRefusedSenseFlags = 0;
    int nHour = 18;
    int nMinute = 0;
};

class UserDataTest : public profile::testing::DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        std::filesystem::copy(ShippedDefaultData(), NativePath("DefaultData"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(NativePath("user"));
        win::SYSTEMTIME now;
        now.wYear = 2026;
        now.wMonth = 12;
        now.wDay = 17;
        now.wHour = 10;
        now.wMinute = 20;
        now.wSecond = 30;
        now.wMilliseconds = 456;
        m_clock->SetLocalTime(now);
    }

    std::u16string DefaultFolder() const { return Path("DefaultData/"); }
    std::u16string UserFolder() const { return Path("user/"); }
    std::string User(const std::string& name) const { return "user/" + name; }
    std::string Default(const std::string& name) const { return "DefaultData/" + name; }

    BootstrapResult Run() {
        return BootstrapUserData(m_file, DefaultFolder(), UserFolder(), m_smartEyes);
    }

    // The names of the files in the user folder.
    std::set<std::string> UserFiles() const {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(NativePath("user"))) {
            names.insert(item.path().filename().string());
        }
        return names;
    }

    Json::Value ReadDocument(const std::string& name) const { return m_file.ReadJson(Path(name)); }

    // The local time of SetUp as a time stamp.
    static constexpr char kStamp[] = "2026_12_17_10_20_30_456";

    profile::CJsonFile m_file;
    FakeSmartEyesSettings m_smartEyes;
    std::shared_ptr<win::ManualClock> m_clock = std::make_shared<win::ManualClock>();
    win::ScopedClock m_scopedClock{m_clock};
};

}  // namespace app::testing
