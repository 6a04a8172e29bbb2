#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/allocator_trim.h"

using namespace kestrova;

namespace {

// A sanitizer's allocator stands in for glibc's, which is the one that keeps and trims.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcAllocates = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kGlibcAllocates = false;
#else
constexpr bool kGlibcAllocates = true;
#endif
#else
constexpr bool kGlibcAllocates = true;
#endif

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

#if defined(__GLIBC__)
// Small blocks freed on another thread stay resident in that thread's arena, the last one still in
// use keeping the arena from shrinking at its top: only a trim gives the pages back.
TEST(AllocatorTrimmer, HandsBackWhatAnArenaKeepsFree) {
    if (!kGlibcAllocates) GTEST_SKIP() << "a sanitizer's allocator is in use";
    std::vector<char*> blocks;
    std::thread([&blocks] {
        for (int i = 0; i < 40'000; ++i) {
            auto* block = new char[1000];
            std::fill_n(block, 1000, char(i));
            blocks.push_back(block);
        }
        for (std::size_t i = 0; i + 1 < blocks.size(); ++i) delete[] blocks[i];
    }).join();
    const long kept = residentKiB();
    AllocatorTrimmer trimmer(std::chrono::milliseconds(20));
    // About 38 MiB lie free in the arena; most of it goes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return residentKiB() < kept - 20 * 1024; }, 5000))
        << "resident " << residentKiB() << " KiB, before " << kept << " KiB";
    delete[] blocks.back();
}
#endif

}  // namespace
