// The frame step every host of a session shares: its parts in order, and what
// a failure in each of them leaves undone.

#include "animation/FrameStep.h"
#include "platform/Failure.h"
#include "platform/MemorySurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace ripple {
namespace {

// Drives stepFrame with a host that writes down the parts called on it, then compares that list
// and the returned FrameOutcome with what is expected. The fixture hands the same ripple, backdrop
// and screen rectangle to each step, so a second step in one test starts from what the first one
// left. A test steers the host through its two answers, or through a function run inside each
// part, which may throw.
class RecordingHost : public FrameHost {
public:
    std::vector<std::string> parts;
    bool ready = true;
    bool goesOn = true;
    // Called in the part of that name, when set.
    std::function<void(const std::string&)> during = [](const std::string&) {};

    bool readyForFrame() override { return note("ready"), ready; }
    bool goesOnAfterRipple() override { return note("after ripple"), goesOn; }
    void copyBackdrop(const SurfacePtr& backdrop) override {
        note("copy");
        copied = backdrop;
    }
    void drawReadout() override { note("readout"); }
    void flip() override { note("flip"); }

    SurfacePtr copied;

private:
    void note(const std::string& part) {
        // The name goes in before during runs, so a part that throws is still the last entry in
        // the list.
        parts.push_back(part);
        during(part);
    }
};

class FrameStepTest : public ::testing::Test {
protected:
    // InitWave is called in the body, when all members are ready, including the counter the
    // callback adds to, which is declared after ripple_.
    FrameStepTest() : ripple_([this] { ++endedByRipple_; }) {
        float frequency = 0.3f;
        ripple_.InitWave(frequency, backdrop_, rScreen_);
    }

    FrameOutcome step() { return stepFrame(ripple_, backdrop_, rScreen_, host_); }
    std::int64_t phase() const { return ripple_.Phase(); }

    RecordingHost host_;
    SurfacePtr backdrop_ = std::make_shared<MemorySurface>(64, 48);
    RECT rScreen_{0, 0, 64, 48};
    RippleUnit ripple_;
    int endedByRipple_ = 0;
};

TEST_F(FrameStepTest, MakesTheRippleThenCopiesDrawsAndFlipsInThatOrder) {
    const std::int64_t before = phase();
    const FrameOutcome outcome = step();
    EXPECT_EQ(outcome.end, FrameEnd::Flipped);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(phase(), before + 1);
    EXPECT_EQ(host_.parts, (std::vector<std::string>{"ready", "after ripple", "copy", "readout", "flip"}));
    EXPECT_EQ(host_.copied, backdrop_);
}

TEST_F(FrameStepTest, AHostThatIsNotReadyGetsNoRipple) {
    host_.ready = false;
    const std::int64_t before = phase();
    EXPECT_EQ(step().end, FrameEnd::NotMade);
    // The ripple is no part of the host's list; only an unchanged phase shows that it was not
    // made.
    EXPECT_EQ(phase(), before);
    EXPECT_EQ(host_.parts, std::vector<std::string>{"ready"});
}

TEST_F(FrameStepTest, AHostThatStopsAfterTheRippleCopiesNothing) {
    host_.goesOn = false;
    EXPECT_EQ(step().end, FrameEnd::EndedByRipple);
    EXPECT_EQ(host_.parts, (std::vector<std::string>{"ready", "after ripple"}));
}

TEST_F(FrameStepTest, AFailedRippleEndsTheSessionThroughItsFailurePathAndTheHostDecides) {
    // A backdrop locked already cannot be locked for the ripple: its own
    // failure path runs, and the host is asked whether the frame goes on.
    DDSURFACEDESC2 desc{};
    backdrop_->Lock(rScreen_, desc, DDLOCK_WAIT, 0);
    host_.goesOn = false;
    EXPECT_EQ(step().end, FrameEnd::EndedByRipple);
    // The outcome and the parts match those of a host that stops after a working ripple. This
    // count is what shows that the failure path ran, and ran once.
    EXPECT_EQ(endedByRipple_, 1);
    EXPECT_EQ(host_.parts, (std::vector<std::string>{"ready", "after ripple"}));
}

TEST_F(FrameStepTest, AFailureInAnyPartAbandonsTheRestOfTheFrameAndTheNextStartsAfresh) {
    struct Case {
        const char* part;
        std::function<void()> fail;
        const char* reason;
    };
    // A Failure keeps its own text as the reason, while std::bad_alloc is reported with the fixed
    // words "out of memory".
    const std::vector<Case> cases = {
        {"ready", [] { throw Failure("exclusive mode is lost"); }, "exclusive mode is lost"},
        {"copy", [] { throw Failure("BltFast: no backdrop"); }, "BltFast: no backdrop"},
        {"readout", [] { throw std::bad_alloc(); }, "out of memory"},
        {"flip", [] { throw Failure("Flip: exclusive mode is lost"); }, "Flip: exclusive mode is lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        host_.parts.clear();
        host_.during = [&](const std::string& part) {
            if (part == c.part) c.fail();
        };
        const FrameOutcome outcome = step();
        EXPECT_EQ(outcome.end, FrameEnd::Abandoned);
        EXPECT_EQ(outcome.failure, c.reason);
        // The failing part being last means that no later part was called: after "copy" throws,
        // neither "readout" nor "flip" may appear.
        EXPECT_EQ(host_.parts.back(), c.part);

        host_.parts.clear();
        host_.during = [](const std::string&) {};
        EXPECT_EQ(step().end, FrameEnd::Flipped);
        EXPECT_EQ(host_.parts.size(), 5u);
    }
}

TEST_F(FrameStepTest, AnExceptionThatIsNoFrameFailureGoesOnToTheCaller) {
    host_.during = [](const std::string& part) {
        // Neither a Failure nor a bad_alloc: if stepFrame caught every std::exception, this would
        // end as an abandoned frame instead of reaching the caller.
        if (part == "flip") throw std::logic_error("a fault of the host's");
    };
    EXPECT_THROW(step(), std::logic_error);
}

} // namespace
} // namespace ripple
