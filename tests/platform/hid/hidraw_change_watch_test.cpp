// The hidraw change count that lets a capture pass skip enumerating: without udev, the node
// folder's hidraw entries count and nothing else does; a folder that cannot be watched, or
// stops being watchable, leaves the count unknown so that every pass enumerates.
#include "platform/hid/hidraw/hidraw_change_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/hid/hidraw/hidraw_backend.h"
#include "platform/win/temp_dir.h"

namespace hid::hidraw {
namespace {

using win::testing_support::TempDir;

TEST(HidrawChangeWatch, WithoutUdevOnlyHidrawEntriesOfTheNodeFolderCount) {
    TempDir dev;
    HidrawChangeWatch watch(dev.path(), dev.path() + "/no-udev-here");
    const auto quiet = watch.Count();
    ASSERT_TRUE(quiet.has_value());
    EXPECT_EQ(watch.Count(), quiet);
    std::ofstream(dev.path() + "/ttyS4") << "";
    EXPECT_EQ(watch.Count(), quiet) << "another device's node";

    const std::string node = dev.path() + "/hidraw3";
    std::ofstream(node) << "";
    const auto arrived = watch.Count();
    ASSERT_TRUE(arrived.has_value());
    EXPECT_GT(*arrived, *quiet);
    EXPECT_EQ(watch.Count(), arrived);
    ASSERT_EQ(::chmod(node.c_str(), 0666), 0);  // rights given after the node came
    const auto opened = watch.Count();
    EXPECT_GT(*opened, *arrived);
    std::filesystem::remove(node);
    EXPECT_GT(*watch.Count(), *opened);
}

TEST(HidrawChangeWatch, AFolderThatCannotBeWatchedLeavesTheCountUnknown) {
    HidrawChangeWatch missing("/nonexistent-node-folder", "/nonexistent-udev-control");
    EXPECT_FALSE(missing.Count().has_value());

    TempDir parent;
    const std::string folder = parent.path() + "/dev";
    std::filesystem::create_directory(folder);
    HidrawChangeWatch watch(folder, "/nonexistent-udev-control");
    ASSERT_TRUE(watch.Count().has_value());
    std::filesystem::remove(folder);
    EXPECT_FALSE(watch.Count().has_value());
    EXPECT_FALSE(watch.Count().has_value()) << "gone for good";
}

TEST(HidrawChangeWatch, TheRealBackendCountsWhereNodesCanBeWatched) {
    // Folders or an opener of a test's own never skip enumerating.
    TempDir sys;
    EXPECT_FALSE(HidrawBackend(sys.path(), sys.path()).ChangeCount().has_value());
    // Without udev the real node folder is watched directly.
    if (::access("/run/udev/control", F_OK) != 0) {
        EXPECT_TRUE(HidrawBackend().ChangeCount().has_value());
    }
}

}  // namespace
}  // namespace hid::hidraw
