// Linked into every unit test program: a test that skips itself fails. Tests skip when the machine
// lacks something (a Direct3D device, a display); a green run must not hide that every drawing test
// stopped running. VANTREL_ALLOW_SKIPS=1 lets skips pass on a machine known to lack it.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace {

class SkipsFail : public testing::EmptyTestEventListener {
    // Called before the result printer's OnTestEnd (listeners end in reverse order), so the test is
    // reported as failed, and the failure lands in the test that skipped.
    void OnTestEnd(const testing::TestInfo& test) override {
        if (test.result()->Skipped()) {
            ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                          << " skipped itself; a skip is a failure unless VANTREL_ALLOW_SKIPS=1";
        }
    }
};

bool skipsAllowed() {
    const char* allow = std::getenv("VANTREL_ALLOW_SKIPS");
    return allow != nullptr && std::strcmp(allow, "1") == 0;
}

[[maybe_unused]] const bool installed = [] {
    if (!skipsAllowed()) {
        testing::UnitTest::GetInstance()->listeners().Append(new SkipsFail);
    }
    return true;
}();

} // namespace
