#pragma once

// A Form1 on the test double. With exclusive mode usable throughout, frame
// step k runs in pump passes 2k - 1 (its own pass) and 2k (the loop's), so a
// click queued for pass 2k ends the session after k frames.

#include "animation/Form1.h"
#include "tests/double/FakeRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ripple {

using Log = std::vector<std::string>;

class Form1Test : public ::testing::Test {
protected:
    std::shared_ptr<fake::FakeRuntime> rt = std::make_shared<fake::FakeRuntime>();
    Form1 form{rt};

    static constexpr const char* kPicture = "/opt/ripple/backdrop.bmp";

    fake::CallLog& log() { return rt->log(); }
    fake::FakeDisplay& display() { return rt->display(); }

    void clickAt(std::int64_t pass) {
        rt->onPump(pass, [this] { rt->clickWindow("Form1"); });
    }
    void paintAt(std::int64_t pass) {
        rt->onPump(pass, [this] { rt->paintWindow("Form1"); });
    }
    void at(std::int64_t pass, std::function<void()> action) { rt->onPump(pass, std::move(action)); }

    // Runs a whole session (Init returns once it has ended) and gives what it
    // wrote on stderr.
    std::string session(std::int32_t width = 640, std::int32_t height = 480, std::int32_t bpp = 8) {
        ::testing::internal::CaptureStderr();
        form.Init(width, height, bpp);
        return ::testing::internal::GetCapturedStderr();
    }
    // Session of `frames` clean frame steps, ended by a click.
    std::string sessionOf(std::int64_t frames, std::int32_t width = 640, std::int32_t height = 480) {
        clickAt(rt->pumpPasses() + 2 * frames);
        return session(width, height);
    }

    // The frame-step calls only: the ones the ripple unit and the readout make
    // inside a step are kept, the clock and the lock's array access dropped.
    Log steps(std::size_t from = 0) { return log().without({"GetLockedArray", "secondsSinceMidnight"}, from); }

    std::size_t indexOf(const std::string& entry, std::size_t from = 0) {
        const auto& e = log().entries();
        for (std::size_t i = from; i < e.size(); ++i)
            if (e[i] == entry) return i;
        ADD_FAILURE() << entry << " not in the log:\n" << log().text();
        return e.size();
    }

    static std::string text(const char* number) { return std::string("Frames per Second ") + number; }
};

} // namespace ripple
