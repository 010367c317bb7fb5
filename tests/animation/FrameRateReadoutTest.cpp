/*
 * Drives the frame rate readout with scripted clock readings, so each rate follows from 30 updates
 * divided by a known interval. One helper advances a running total of updates, which lets each
 * test stop just before or on a sampling update.
 */
#include "animation/FrameRateReadout.h"

#include "platform/Failure.h"
#include "tests/double/FakeRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace ripple {
namespace {

// Runs updates until `count` of them have been made in all.
std::string updateTo(FrameRateReadout& r, fake::FakeRuntime& clock, int& done, int count) {
    std::string last;
    // `done` carries over between calls, so `count` is a running total, not a number of further
    // updates.
    for (; done < count; ++done) last = std::string(r.Update(clock));
    return last;
}

TEST(FrameRateReadout, SamplesEvery30UpdatesAndMeasuresFromTheSecondSample) {
    fake::FakeRuntime clock;
    // Update 31 takes one reading, updates 61 and 91 two each: 30/(8-7) = 30, then 30/(8.25-8) =
    // 120.
    clock.scriptClock({7.0f, 8.0f, 8.0f, 8.25f, 8.25f});
    FrameRateReadout r;
    int done = 0;
    EXPECT_EQ(updateTo(r, clock, done, 30), "Frames per Second 000.000");
    EXPECT_EQ(r.FrameCount(), 30);
    EXPECT_EQ(clock.log().size(), 0u); // no clock yet
    updateTo(r, clock, done, 31);
    EXPECT_EQ(r.LastTime(), 7.0f);
    EXPECT_EQ(r.FrameCount(), 1);
    EXPECT_EQ(updateTo(r, clock, done, 60), "Frames per Second 000.000");
    EXPECT_EQ(updateTo(r, clock, done, 61), "Frames per Second 030.000");
    EXPECT_EQ(updateTo(r, clock, done, 91), "Frames per Second 120.000");
    EXPECT_EQ(clock.log().size(), 5u);
}

TEST(FrameRateReadout, SampleReadingZeroOnlyStoresAgainNextTime) {
    fake::FakeRuntime clock;
    // A stored time of 0 counts as no sample, so update 61 takes one reading and stores 5; update
    // 91 gives 30/0.5 = 60.
    clock.scriptClock({0.0f, 5.0f, 5.5f, 5.5f});
    FrameRateReadout r;
    int done = 0;
    updateTo(r, clock, done, 61);
    EXPECT_EQ(r.FPS(), 0.0f);
    EXPECT_EQ(r.LastTime(), 5.0f);
    updateTo(r, clock, done, 91);
    EXPECT_EQ(r.FPS(), 60.0f);
}

TEST(FrameRateReadout, ZeroIntervalFailsAndChangesNothing) {
    fake::FakeRuntime clock;
    clock.scriptClock({3.0f, 3.0f, 4.0f, 4.0f});
    FrameRateReadout r;
    int done = 0;
    updateTo(r, clock, done, 60);
    // Update 61 reads 3 again, a zero interval; the count stays at 30, so the next update samples
    // again: 30/(4-3) = 30.
    EXPECT_THROW(r.Update(clock), Failure);
    EXPECT_EQ(r.FrameCount(), 30);
    EXPECT_EQ(r.LastTime(), 3.0f);
    EXPECT_EQ(std::string(r.Update(clock)), "Frames per Second 030.000");
    EXPECT_EQ(r.FrameCount(), 1);
}

} // namespace
} // namespace ripple
