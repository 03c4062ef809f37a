/*
 * Checks the log by capturing the process's standard streams and comparing the text that arrives.
 * Normal lines must reach stdout and errors stderr, with the VornLib functions sharing the same
 * writer. The last test writes from several threads at once and takes the captured text apart
 * again to prove that each line stayed whole.
 */
#include "Common/Log.hpp"
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A final newline adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(Log, WritesOneLineToItsStream) {
    const std::string longName(3000, 'n'); // longer than any fixed buffer would hold
    // Both streams are captured together, so a line sent to the wrong one breaks both comparisons.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logLine("Loading texture %s", "a.png");
    logError("Cannot write %s", "ranks.json");
    logLine("%s", longName.c_str());
    logLine("Hooked !");
    VornLib::logLine("Texture handle: %x, Size: %ux%u", 0x2au, 5u, 3u);
    VornLib::logError("D3DXGetImageInfoFromFile(\"%s\") failed with code %li.", "b.png", -1L);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Loading texture a.png\n" + longName + "\nHooked !\nTexture handle: 2a, Size: 5x3\n");
    EXPECT_EQ(err, "Cannot write ranks.json\nD3DXGetImageInfoFromFile(\"b.png\") failed with code -1.\n");
}

TEST(Log, TheLibraryWritesThroughTheSameWriter) {
    EXPECT_EQ(VornLib::logSink, &writeLogLine);
}

TEST(Log, LinesOfThreadsNeverRunIntoEachOther) {
    constexpr int threadCount = 8;
    constexpr int linesEach = 200;
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            // Each thread has its own letter and length, from 100 times 'a' for thread 0 to 359
            // times 'h' for thread 7, so a mixed line cannot match what is rebuilt below.
            const std::string filler(100 + t * 37, static_cast<char>('a' + t));
            for (int i = 0; i < linesEach; ++i) {
                logLine("%d %d %s", t, i, filler.c_str());
            }
        });
    }
    // The threads must be finished before the capture ends, or late lines would be missing from
    // it.
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threadCount * linesEach));
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &t, &i), 2) << line;
        // Checked before t is used to work out the filler's length and letter.
        ASSERT_TRUE(t >= 0 && t < threadCount) << line;
        const std::string filler(100 + t * 37, static_cast<char>('a' + t));
        EXPECT_EQ(line, std::to_string(t) + " " + std::to_string(i) + " " + filler);
        seen.insert(line);
    }
    // Together with the count of 1600, this shows that no line was printed twice in place of a
    // lost one.
    EXPECT_EQ(seen.size(), lines.size());
}
