// Reading the picture file: whatever the path names, the load ends at once
// with a reason, and it takes only the memory the file needs.

#include "LoaderTestSupport.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/BitmapLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define RIPPLE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIPPLE_UNDER_ASAN 1
#endif
#endif

namespace ripple::test {
namespace {

using testing::HasSubstr;

// A sound 4 x 2 8-bit picture.
Bytes smallPicture() {
    BmpFixture f;
    f.width = 4;
    f.height = 2;
    f.bitCount = 8;
    f.palette = {{255, 0, 0}, {0, 0, 255}};
    f.pixels = packRows({{0, 1, 0, 1}, {1, 0, 1, 0}}, 8, false);
    return f.build();
}

#ifndef RIPPLE_UNDER_ASAN
// In a child: limits the address space to what the process maps now plus
// 128 MiB, half of what the largest allowed file would take, then loads.
// The child ends without unwinding, so it removes its own copy of the
// fixture's folder first.
[[noreturn]] void loadUnderALimit(const std::string& p, QTemporaryDir& folder) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{128} << 20);
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
    int status = 0;
    try {
        qt::loadBitmapSurface(p, 4, 2, 8);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        status = 3;
    }
    folder.remove();
    std::_Exit(status);
}
#endif

class PictureFile : public testing::Test {
protected:
    std::string path(const char* name) const { return QDir(dir_.path()).filePath(name).toStdString(); }

    std::string write(const char* name, const Bytes& bytes) const {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

    static std::string failureOf(const std::string& p) {
        try {
            qt::loadBitmapSurface(p, 4, 2, 8);
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "loaded";
    }

    QTemporaryDir dir_;
};

TEST_F(PictureFile, WhatThePathNamesDecidesTheReason) {
    const std::string fifo = path("fifo.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = path("loop.bmp");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const std::string dangling = path("dangling.bmp");
    ASSERT_EQ(::symlink(path("gone.bmp").c_str(), dangling.c_str()), 0);
    const std::string underAFile = write("plain.bmp", smallPicture()) + "/backdrop.bmp";

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        // A FIFO with no writer: opening it for reading must not wait for one.
        {fifo, "not a file"},
        {"/dev/zero", "not a file"},
        {dir_.path().toStdString(), "not a file"},
        {loop, "too many levels of symbolic links"},
        {dangling, "no such file"},
        {underAFile, "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(failureOf(c.path), c.path + ": " + c.reason);
    }
}

TEST_F(PictureFile, ALinkToAPictureLoads) {
    const std::string target = write("real.bmp", smallPicture());
    const std::string link = path("backdrop.bmp");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(qt::loadBitmapSurface(link, 4, 2, 8)->width(), 4);
}

// Under an address-space limit far below the largest file allowed, a small
// picture still loads: the file's own size is read, not the limit.
TEST_F(PictureFile, ASmallPictureLoadsUnderAMemoryLimit) {
#ifdef RIPPLE_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit allows";
#else
    const std::string p = write("backdrop.bmp", smallPicture());
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(loadUnderALimit(p, dir_), testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace ripple::test
