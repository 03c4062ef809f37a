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
    // Sites outside the host's range: the arithmetic is the same anywhere.
    const Case cases[] = {
            {"forward", 0x1000A45D, 0x100, 0x1000A562},
            {"backward", 0x1000A45D, -0x1234, 0x1000922E},
            {"to the next instruction", 0x10039789, 0, 0x1003978E},
            {"onto itself", 0x10018CC5, -5, 0x10018CC5},
            {"far forward", 0x10001000, 0x7FFFFFFF, 0x90001004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VornLib::nearBranchTarget(c.site, c.displacement), c.target);
        EXPECT_EQ(VornLib::nearBranchDisplacement(c.site, c.target), c.displacement);
    }
}

} // namespace
