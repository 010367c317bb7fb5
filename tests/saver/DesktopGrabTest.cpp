// The desktop grab on its own, on the test's X server, with a stand-in of
// the test's for the program that paints the desktop: whatever the program
// does, the grab answers without waiting, and one that stalls past the bound
// is killed with what it started, reaped, and said in one line.

#include "platform/qt/saver/DesktopGrab.h"
#include "platform/Failure.h"
#include "tests/saver/XTestSupport.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace ripple::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DesktopGrabbing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "desktop_grab_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }

    void SetUp() override {
        connection_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0) << "no X server at DISPLAY";
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        pathBefore_ = std::getenv("PATH");
        ::setenv("PATH", (folder.path().string() + ":" + pathBefore_).c_str(), 1);
    }

    void TearDown() override {
        ::setenv("PATH", pathBefore_.c_str(), 1);
        xcb_disconnect(connection_);
    }

    // The stand-in, first on PATH, running script.
    void standIn(const std::string& script) const {
        const fs::path program = folder.path() / qt::kGetImageProgram;
        std::ofstream(program) << "#!/bin/sh\n" << script;
        fs::permissions(program, fs::perms::owner_all);
    }

    std::unique_ptr<qt::DesktopGrab> grab(std::chrono::milliseconds bound = qt::DesktopGrab::kBound) {
        return std::make_unique<qt::DesktopGrab>(connection_, root_, 64, 48, bound);
    }

    // The grab asked between rounds of the event loop, as the session asks
    // it between frames, until it answers: its picture or its failure.
    static std::variant<QImage, std::string> answer(qt::DesktopGrab& grab) {
        std::variant<QImage, std::string> answer;
        const bool answered = eventually([&] {
            QCoreApplication::processEvents();
            try {
                const std::optional<QImage> picture = grab.picture();
                if (!picture) return false;
                answer = *picture;
            } catch (const Failure& failure) {
                answer = failure.what();
            }
            return true;
        });
        if (!answered) ADD_FAILURE() << "the grab never answered";
        return answer;
    }

    // What a stand-in wrote down: a process id.
    pid_t written(const char* name) const {
        pid_t pid = 0;
        std::ifstream(folder.path() / name) >> pid;
        return pid;
    }

    TempDir folder;

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::string pathBefore_;
};

// Gone, or ended and waiting for a parent that is not ours to reap it.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    return !(stat >> pidField >> name >> state) || state == "Z";
}

TEST_F(DesktopGrabbing, AProgramThatStallsIsStoppedAtTheBoundWithWhatItStarted) {
    // Its own stall: a child that sleeps, waited for.
    standIn("echo $$ > '" + (folder.path() / "program").string() + "'\n" + "sleep 1000 </dev/null >/dev/null 2>&1 &\n" +
            "echo $! > '" + (folder.path() / "child").string() + "'\n" + "wait\n");
    const auto g = grab(300ms);
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return written("child") > 0;
    }));
    const pid_t program = written("program");
    const pid_t child = written("child");
    EXPECT_EQ(std::get<std::string>(answer(*g)), "xscreensaver-getimage did not finish within 300 ms; it was stopped");
    // Reaped: no zombie of ours is left.
    EXPECT_EQ(::kill(program, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(eventually([&] { return ended(child); }, 30s)) << "what the program started runs on";
    if (!ended(child)) ::kill(child, SIGKILL);
}

TEST_F(DesktopGrabbing, WhatTheProgramEndsWithIsTheAnswer) {
    struct Case {
        const char* script;
        std::string failure; // empty: a picture
    };
    for (const Case& c : {
             Case{"exit 3\n", "xscreensaver-getimage failed (status 3)"},
             Case{"kill -9 $$\n", "xscreensaver-getimage was ended by a signal"},
             Case{"exit 0\n", ""},
         }) {
        SCOPED_TRACE(c.script);
        standIn(c.script);
        const auto g = grab();
        const std::variant<QImage, std::string> got = answer(*g);
        if (c.failure.empty()) {
            ASSERT_TRUE(std::holds_alternative<QImage>(got)) << std::get<std::string>(got);
            EXPECT_EQ(std::get<QImage>(got).size(), QSize(64, 48));
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(got));
            EXPECT_EQ(std::get<std::string>(got), c.failure);
        }
    }
}

TEST_F(DesktopGrabbing, AGrabGivenUpOnStopsItsProgram) {
    standIn("echo $$ > '" + (folder.path() / "program").string() + "'\n" + "exec sleep 1000\n");
    auto g = grab();
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return written("program") > 0;
    }));
    EXPECT_FALSE(g->picture().has_value());
    g.reset();
    const pid_t program = written("program");
    EXPECT_EQ(::kill(program, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
} // namespace ripple::test
