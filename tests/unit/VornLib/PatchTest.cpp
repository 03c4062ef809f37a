// The code-writing primitive on memory of the test's own: protection lifted and given back, failures
// named, and the owning patches putting their originals back when they end or move.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "VornLib/Patch.hpp"

namespace {

using VornLib::HostAddress;

constexpr std::size_t pageBytes = 0x10000;

// Committed pages with the given protection, or only reserved ones (which nothing can unprotect).
class Pages {
public:
    explicit Pages(DWORD protection, bool commit = true) {
        _base = VirtualAlloc(nullptr, pageBytes, commit ? MEM_RESERVE | MEM_COMMIT : MEM_RESERVE,
                             commit ? PAGE_READWRITE : PAGE_NOACCESS);
        if (commit) {
            std::memset(_base, 0xCC, pageBytes);
            DWORD ignored;
            VirtualProtect(_base, pageBytes, protection, &ignored);
        }
    }
    ~Pages() { VirtualFree(_base, 0, MEM_RELEASE); }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    HostAddress at(std::size_t offset) const { return reinterpret_cast<HostAddress>(_base) + offset; }
    std::uint8_t* bytes(std::size_t offset) const { return static_cast<std::uint8_t*>(_base) + offset; }

private:
    void* _base = nullptr;
};

DWORD protectionAt(HostAddress address) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info));
    return info.Protect;
}

std::int32_t operandAt(HostAddress site) {
    std::int32_t displacement;
    std::memcpy(&displacement, reinterpret_cast<const void*>(site + 1), 4);
    return displacement;
}

void writeNearCall(const Pages& pages, std::size_t offset, std::int32_t displacement) {
    DWORD previous;
    VirtualProtect(pages.bytes(offset), 5, PAGE_EXECUTE_READWRITE, &previous);
    *pages.bytes(offset) = 0xE8;
    std::memcpy(pages.bytes(offset + 1), &displacement, 4);
    VirtualProtect(pages.bytes(offset), 5, previous, &previous);
}

using Method = int(__thiscall*)(void*);
int __thiscall firstMethod(void*) {
    return 1;
}
int __thiscall secondMethod(void*) {
    return 2;
}
int __thiscall thirdMethod(void*) {
    return 3;
}

// A table of three methods on a read-only page, as the host's tables are.
struct Table {
    Pages pages{PAGE_READWRITE};
    Method* slots = reinterpret_cast<Method*>(pages.bytes(0x100));

    Table() {
        slots[0] = &firstMethod;
        slots[1] = &firstMethod;
        slots[2] = &firstMethod;
        DWORD ignored;
        VirtualProtect(pages.bytes(0), pageBytes, PAGE_READONLY, &ignored);
    }
    HostAddress slot(int index) const { return reinterpret_cast<HostAddress>(&slots[index]); }
};

template <typename Body>
std::string stderrOf(Body body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

TEST(Unprotect, LiftsTheProtectionForItsScopeOnly) {
    for (DWORD protection : {DWORD{PAGE_READONLY}, DWORD{PAGE_EXECUTE_READ}}) {
        SCOPED_TRACE(protection);
        Pages pages(protection);
        const HostAddress address = pages.at(0x2000);
        {
            auto writable = VornLib::unprotect("scope", address, 4);
            ASSERT_TRUE(writable);
            EXPECT_EQ(protectionAt(address), static_cast<DWORD>(PAGE_EXECUTE_READWRITE));
            std::memset(pages.bytes(0x2000), 0x90, 4);
        }
        EXPECT_EQ(protectionAt(address), protection);
        EXPECT_EQ(*pages.bytes(0x2003), 0x90);
        EXPECT_EQ(*pages.bytes(0x2004), 0xCC);
    }
}

TEST(Unprotect, MovingHandsTheRestoreOver) {
    Pages pages(PAGE_READONLY);
    const HostAddress address = pages.at(0x40);
    auto first = VornLib::unprotect("moved", address, 8);
    ASSERT_TRUE(first);
    {
        VornLib::Unprotect second = std::move(*first);
        first.reset(); // the moved-from one restores nothing
        EXPECT_EQ(protectionAt(address), static_cast<DWORD>(PAGE_EXECUTE_READWRITE));
    }
    EXPECT_EQ(protectionAt(address), static_cast<DWORD>(PAGE_READONLY));
}

// Every way in fails on reserved memory, names its patch on the console and writes nothing.
TEST(Patch, AFailureNamesThePatch) {
    Pages reserved(PAGE_NOACCESS, false);
    const HostAddress address = reserved.at(0x100);
    struct Case {
        const char* patch;
        bool (*attempt)(const char* patch, HostAddress address);
    };
    const Case cases[] = {
            {"plain unprotect",
             [](const char* patch, HostAddress at) { return VornLib::unprotect(patch, at, 4).has_value(); }},
            {"plain write",
             [](const char* patch, HostAddress at) {
                 const std::uint8_t nop = 0x90;
                 return VornLib::writeHost(patch, at, &nop, 1);
             }},
            {"slot swap", [](const char* patch,
                             HostAddress at) { return bool(VornLib::VtableSlot<Method>(patch, at, &secondMethod)); }},
            {"call redirect",
             [](const char* patch, HostAddress at) {
                 return bool(VornLib::CallRedirect<Method>(patch, at, &secondMethod));
             }},
            {"byte patch",
             [](const char* patch, HostAddress at) { return bool(VornLib::BytePatch(patch, at, {0x90})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        bool succeeded = true;
        std::string console = stderrOf([&] { succeeded = c.attempt(c.patch, address); });
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(console.rfind(std::string("Patch \"") + c.patch + "\" failed: cannot unprotect ", 0), 0u) << console;
        EXPECT_EQ(console.back(), '\n');
        EXPECT_EQ(console.find('\n'), console.size() - 1) << "one line: " << console;
    }
    EXPECT_NE(stderrOf([] { (void)VornLib::unprotect("empty", 0x1000, 0); }).find("\"empty\""), std::string::npos);
}

TEST(VtableSlot, SwapsAndRestoresOnDestruction) {
    Table table;
    {
        VornLib::VtableSlot<Method> slot("middle slot", table.slot(1), &secondMethod);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot.original(), &firstMethod);
        EXPECT_EQ(table.slots[1], &secondMethod);
        EXPECT_EQ(table.slots[0], &firstMethod);
        EXPECT_EQ(table.slots[2], &firstMethod);
        EXPECT_EQ(protectionAt(table.slot(1)), static_cast<DWORD>(PAGE_READONLY)) << "read-only between writes";
    }
    EXPECT_EQ(table.slots[1], &firstMethod);
    EXPECT_EQ(protectionAt(table.slot(1)), static_cast<DWORD>(PAGE_READONLY));

    VornLib::VtableSlot<Method> early("early", table.slot(0), &thirdMethod);
    early.restore();
    EXPECT_FALSE(early);
    EXPECT_EQ(table.slots[0], &firstMethod);
    early.restore(); // a second restore writes nothing
    EXPECT_EQ(table.slots[0], &firstMethod);
}

TEST(VtableSlot, IndexNamesTheSlotOfItsTable) {
    Table table;
    const auto start = reinterpret_cast<HostAddress>(table.slots);
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(VornLib::vtableSlotAddress(start, index), table.slot(static_cast<int>(index)));
        {
            VornLib::VtableSlot<Method> slot("indexed slot", start, index, &secondMethod);
            ASSERT_TRUE(slot);
            for (std::size_t other = 0; other < 3; ++other) {
                EXPECT_EQ(table.slots[other], other == index ? &secondMethod : &firstMethod) << other;
            }
        }
        EXPECT_EQ(table.slots[index], &firstMethod);
    }
}

TEST(VtableSlot, OwnershipMoves) {
    Table table;
    {
        VornLib::VtableSlot<Method> kept;
        EXPECT_FALSE(kept);
        {
            VornLib::VtableSlot<Method> made("moved slot", table.slot(1), &secondMethod);
            kept = std::move(made);
            EXPECT_FALSE(made);
        }
        EXPECT_EQ(table.slots[1], &secondMethod) << "the moved-from slot restores nothing";
        EXPECT_EQ(kept.original(), &firstMethod);

        // Taking another slot puts the held one back first.
        kept = VornLib::VtableSlot<Method>("other slot", table.slot(2), &thirdMethod);
        EXPECT_EQ(table.slots[1], &firstMethod);
        EXPECT_EQ(table.slots[2], &thirdMethod);

        VornLib::VtableSlot<Method> constructed(std::move(kept));
        EXPECT_FALSE(kept);
        EXPECT_EQ(constructed.original(), &firstMethod);
    }
    EXPECT_EQ(table.slots[2], &firstMethod);
}

TEST(VtableSlot, NestedSwapsUnwindInOrder) {
    Table table;
    {
        VornLib::VtableSlot<Method> outer("outer", table.slot(1), &secondMethod);
        {
            VornLib::VtableSlot<Method> inner("inner", table.slot(1), &thirdMethod);
            EXPECT_EQ(inner.original(), &secondMethod);
        }
        EXPECT_EQ(table.slots[1], &secondMethod);
    }
    EXPECT_EQ(table.slots[1], &firstMethod);
}

TEST(CallRedirect, PointsTheOperandElsewhereAndBack) {
    struct Case {
        const char* what;
        std::int32_t oldDisplacement;
        std::int32_t newOffset; // the new target relative to the instruction
    };
    const Case cases[] = {
            {"forward to forward", 0x100, 0x2000},
            {"backward to forward", -0x1234, 0x40},
            {"forward to backward", 0x10, -0x3000},
            {"zero", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pages pages(PAGE_EXECUTE_READ);
        writeNearCall(pages, 0x8000, c.oldDisplacement);
        const HostAddress site = pages.at(0x8000);
        const HostAddress target = site + c.newOffset;
        {
            VornLib::CallRedirect<void (*)()> redirect("table call", site, reinterpret_cast<void (*)()>(target));
            ASSERT_TRUE(redirect);
            EXPECT_EQ(reinterpret_cast<HostAddress>(redirect.original()), site + 5 + c.oldDisplacement);
            EXPECT_EQ(site + 5 + operandAt(site), target);
            EXPECT_EQ(*pages.bytes(0x8000), 0xE8) << "the opcode stays";
            EXPECT_EQ(*pages.bytes(0x8005), 0xCC);
            EXPECT_EQ(protectionAt(site), static_cast<DWORD>(PAGE_EXECUTE_READ));
        }
        EXPECT_EQ(operandAt(site), c.oldDisplacement);
        EXPECT_EQ(protectionAt(site), static_cast<DWORD>(PAGE_EXECUTE_READ));
    }
}

TEST(CallRedirect, OwnershipMoves) {
    Pages pages(PAGE_EXECUTE_READ);
    writeNearCall(pages, 0x100, 0x40);
    const HostAddress site = pages.at(0x100);
    using Target = void (*)();
    VornLib::CallRedirect<Target> kept;
    {
        VornLib::CallRedirect<Target> made("moved call", site, reinterpret_cast<Target>(site + 0x800));
        kept = std::move(made);
    }
    EXPECT_EQ(operandAt(site), 0x800 - 5) << "the moved-from redirect restores nothing";
    kept.restore();
    EXPECT_FALSE(kept);
    EXPECT_EQ(operandAt(site), 0x40);
}

TEST(BytePatch, WritesAndGivesTheReplacedBytesBack) {
    Pages pages(PAGE_EXECUTE_READ);
    const HostAddress address = pages.at(0x300);
    {
        VornLib::BytePatch patch("bytes", address, {0x74, 0x91, 0x90});
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch.original(), (std::vector<std::uint8_t>{0xCC, 0xCC, 0xCC}));
        EXPECT_EQ(std::vector<std::uint8_t>(pages.bytes(0x300), pages.bytes(0x304)),
                  (std::vector<std::uint8_t>{0x74, 0x91, 0x90, 0xCC}));
        EXPECT_EQ(protectionAt(address), static_cast<DWORD>(PAGE_EXECUTE_READ));

        VornLib::BytePatch moved(std::move(patch));
        EXPECT_FALSE(patch);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(pages.bytes(0x300), pages.bytes(0x304)),
              (std::vector<std::uint8_t>{0xCC, 0xCC, 0xCC, 0xCC}));
    EXPECT_EQ(protectionAt(address), static_cast<DWORD>(PAGE_EXECUTE_READ));
}

} // namespace
