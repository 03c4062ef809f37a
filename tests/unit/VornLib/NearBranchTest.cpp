#include <gtest/gtest.h>
#include <cstdint>
#include "VornLib/Patch.hpp"

namespace {

using VornLib::HostAddress;

TEST(NearBranch, TargetAndDisplacementAreInverse) {
    struct Case {
        const char* what;
        HostAddress site;
        std::int32_t displacement;
        HostAddress target;
    };
    const Case cases[] = {
        {"forward", 0x40A45D, 0x100, 0x40A562},
        {"backward", 0x40A45D, -0x1234, 0x40922E},
        {"to the next instruction", 0x439789, 0, 0x43978E},
        {"onto itself", 0x418CC5, -5, 0x418CC5},
        {"far forward", 0x401000, 0x7FFFFFFF, 0x80401004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VornLib::nearBranchTarget(c.site, c.displacement), c.target);
        EXPECT_EQ(VornLib::nearBranchDisplacement(c.site, c.target), c.displacement);
    }
}

} // namespace
