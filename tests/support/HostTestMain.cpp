// main of the test programs that link the simulated host: the process ends right after the tests,
// without static destructors, as the game ends with the mod still loaded (host objects, worker threads
// and the device are never torn down in order).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
