// The switchable patches of the host's code: the bytes they write and what their removal gives back.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <vector>
#include "host/Host.hpp"
#include "VornLib/HostPatches.hpp"
#include "VornLib/Patch.hpp"

namespace {

using VornLib::HostAddress;

struct Site {
    HostAddress address;
    std::size_t size;
};
const Site filesystemSites[] = {{VornLib::Address::filesystemJump, 1},
                                {VornLib::Address::filesystemCompare, 1},
                                {VornLib::Address::filesystemBranch, 9}};
const Site counterHitSites[] = {{VornLib::Address::counterHitCheck1, 2}, {VornLib::Address::counterHitCheck2, 2}};

DWORD protectionAt(HostAddress address) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info));
    return info.Protect;
}

std::vector<std::uint8_t> bytesAt(const Site& site) {
    auto* begin = reinterpret_cast<const std::uint8_t*>(site.address);
    return std::vector<std::uint8_t>(begin, begin + site.size);
}

template <std::size_t N>
std::vector<std::vector<std::uint8_t>> snapshot(const Site (&sites)[N]) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const Site& site : sites) {
        bytes.push_back(bytesAt(site));
    }
    return bytes;
}

void writeHostBytes(HostAddress address, std::initializer_list<std::uint8_t> bytes) {
    ASSERT_TRUE(VornLib::writeHost("test bytes", address, bytes.begin(), bytes.size()));
}

class HostPatchesTest : public ::testing::Test {
protected:
    void SetUp() override { Sim::installHost(); }
    void TearDown() override {
        VornLib::HostPatches::removeFilesystemPatch();
        VornLib::HostPatches::removeCounterHitOnlyPatch();
    }
};

TEST_F(HostPatchesTest, FilesystemPatchBytes) {
    auto before = snapshot(filesystemSites);
    testing::internal::CaptureStdout();
    VornLib::HostPatches::applyFilesystemPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Apply filesystem patch\n");
    EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
    EXPECT_EQ(bytesAt(filesystemSites[0]), (std::vector<std::uint8_t>{0xEB}));
    EXPECT_EQ(bytesAt(filesystemSites[1]), (std::vector<std::uint8_t>{0x1C}));
    EXPECT_EQ(bytesAt(filesystemSites[2]),
              (std::vector<std::uint8_t>{0x74, 0x91, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90}));
    // The byte after the last site is not touched.
    EXPECT_NE(*reinterpret_cast<std::uint8_t*>(VornLib::Address::filesystemBranch + 9), 0x90);
    EXPECT_EQ(protectionAt(VornLib::Address::filesystemBranch), static_cast<DWORD>(PAGE_EXECUTE_READ))
            << "the code is read-only again";

    testing::internal::CaptureStdout();
    VornLib::HostPatches::applyFilesystemPatch(); // a second apply is the same application
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    VornLib::HostPatches::removeFilesystemPatch();
    EXPECT_EQ(snapshot(filesystemSites), before);
    EXPECT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
}

TEST_F(HostPatchesTest, RemoveWithoutApplyChangesNothing) {
    auto filesystem = snapshot(filesystemSites);
    auto counterHit = snapshot(counterHitSites);
    testing::internal::CaptureStdout();
    VornLib::HostPatches::removeFilesystemPatch();
    VornLib::HostPatches::removeCounterHitOnlyPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(snapshot(filesystemSites), filesystem);
    EXPECT_EQ(snapshot(counterHitSites), counterHit);
}

TEST_F(HostPatchesTest, FilesystemPatchSavesTheBytesOfEachApply) {
    // Whatever the host holds at the time of an apply is what the removal restores.
    writeHostBytes(VornLib::Address::filesystemCompare, {0x0D});
    VornLib::HostPatches::applyFilesystemPatch();
    VornLib::HostPatches::removeFilesystemPatch();
    EXPECT_EQ(bytesAt(filesystemSites[1]), (std::vector<std::uint8_t>{0x0D}));
    writeHostBytes(VornLib::Address::filesystemCompare, {0x0C});
}

TEST_F(HostPatchesTest, CounterHitOnlyPatch) {
    testing::internal::CaptureStdout();
    VornLib::HostPatches::applyCounterHitOnlyPatch();
    VornLib::HostPatches::applyCounterHitOnlyPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Apply counter hit only patch\n");
    EXPECT_EQ(bytesAt(counterHitSites[0]), (std::vector<std::uint8_t>{0x90, 0x90}));
    EXPECT_EQ(bytesAt(counterHitSites[1]), (std::vector<std::uint8_t>{0x90, 0x90}));
    // The removal writes the host's instructions, not what was there before the apply.
    writeHostBytes(VornLib::Address::counterHitCheck1, {0x11, 0x22});
    testing::internal::CaptureStdout();
    VornLib::HostPatches::removeCounterHitOnlyPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Remove counter hit only patch\n");
    EXPECT_EQ(bytesAt(counterHitSites[0]), (std::vector<std::uint8_t>{0x75, 0x1E}));
    EXPECT_EQ(bytesAt(counterHitSites[1]), (std::vector<std::uint8_t>{0x75, 0x12}));
}

} // namespace
