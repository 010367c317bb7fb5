/*
 * Pins down the checked arithmetic at the edges of its ranges: a result that fits comes back as a
 * value, one that does not ends in a thrown Failure. The cases go from additions and products
 * through halving and rounding to the exact text a Failure carries. A static_assert repeats some
 * of the limits at compile time, so a helper that stops being constexpr breaks the build. The
 * tests share no state and can run in any order.
 */
#include "platform/Checked.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace ripple {
namespace {

using namespace checked;

TEST(CheckedShort, OperationsAtTheLimitsSucceedAndOneBeyondFails) {
    EXPECT_EQ(add(32766, 1), 32767);
    EXPECT_THROW(add(32767, 1), Failure);
    EXPECT_EQ(sub(-32767, 1), -32768);
    EXPECT_THROW(sub(-32768, 1), Failure);
    // 181 * 181 = 32761 still fits, while 182 * 181 = 32942 is past 32767.
    EXPECT_EQ(mul(181, 181), 32761);
    EXPECT_THROW(mul(182, 181), Failure);
    EXPECT_EQ(abs(-32767), 32767);
    // The range has no +32768, so the lowest short is the one value without an absolute value.
    EXPECT_THROW(abs(-32768), Failure);
    EXPECT_EQ(toShort(-32768), -32768);
    EXPECT_THROW(toShort(32768), Failure);
    // The low 16 bits of INT64_MIN are zero, so a conversion that narrowed before checking would
    // return 0 here instead of failing.
    EXPECT_THROW(toShort(INT64_MIN), Failure);
    EXPECT_EQ(toByte(255), 255);
    EXPECT_THROW(toByte(256), Failure);
    EXPECT_THROW(toByte(-1), Failure);
    EXPECT_EQ(mul32(46340, 46340), 2147395600);
    EXPECT_THROW(mul32(46341, 46341), Failure);
}

// The pixel loops rely on the operations being inline; constexpr keeps them
// in the header.
static_assert(add(32766, 1) == 32767 && sub(-32767, 1) == -32768 && mul(-181, 181) == -32761 && abs(-32767) == 32767 &&
              toShort(-32768) == -32768 && toByte(255) == 255 && mul32(-46340, 46340) == -2147395600 &&
              sub32(-2147483647, 1) == -2147483647 - 1);

TEST(CheckedShort, HalvingTruncatesTowardZero) {
    EXPECT_EQ(halve(801), 400);
    // An arithmetic shift to the right would give -401 here.
    EXPECT_EQ(halve(-801), -400);
    EXPECT_EQ(halve(640), 320);
}

TEST(CheckedRounding, TiesGoToEvenAndOutOfRangeFails) {
    struct Case {
        double in;
        std::int32_t out;
    };
    // 2.5 goes down to 2 but 3.5 up to 4; rounding halves away from zero would turn 2.5 into 3.
    for (const Case c : {Case{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.49999, 0}, {402.98, 403}, {-0.5, 0}, {1.5, 2}})
        EXPECT_EQ(roundToShort(c.in), c.out) << c.in;
    // The range is checked on the rounded value: 32767.4 lies above the limit but rounds to 32767.
    EXPECT_EQ(roundToShort(32767.4), 32767);
    EXPECT_THROW(roundToShort(32767.5), Failure); // 32768 after rounding to even
    EXPECT_THROW(roundToShort(-32768.6), Failure);
    // NaN compares false with both limits, so it needs a check that plain range comparisons do not
    // give.
    EXPECT_THROW(roundToShort(std::nan("")), Failure);
    EXPECT_EQ(roundToInt32(2147483647.4), 2147483647);
    EXPECT_THROW(roundToInt32(1e10), Failure);
}

TEST(CheckedFailure, MessageSaysWhatOverflowed) {
    try {
        add(32767, 1);
        FAIL();
    } catch (const Failure& f) {
        EXPECT_NE(std::string(f.what()).find("32768"), std::string::npos) << f.what();
    }
}

TEST(CheckedFailure, EachKindHasItsMessage) {
    const struct {
        const char* message;
        // Held as a function so that the failing call runs inside the loop's try block, not while
        // the table is built.
        std::function<void()> operation;
    } cases[] = {
        {"overflow: short addition gives 32768, outside -32768..32767", [] { add(32767, 1); }},
        {"overflow: short absolute value gives 32768, outside -32768..32767", [] { abs(-32768); }},
        {"overflow: conversion to a byte gives -1, outside 0..255", [] { toByte(-1); }},
        {"overflow: 32-bit multiplication gives 2147488281, outside -2147483648..2147483647",
         [] { mul32(46341, 46341); }},
        {"overflow: cannot round NaN to an integer", [] { roundToShort(std::nan("")); }},
        {"overflow: rounding 32767.500000 does not fit -32768..32767", [] { roundToShort(32767.5); }},
        {"overflow: rounding 10000000000.000000 does not fit -2147483648..2147483647", [] { roundToInt32(1e10); }},
    };
    for (const auto& c : cases) {
        try {
            c.operation();
            ADD_FAILURE() << "no failure: " << c.message;
        } catch (const Failure& f) {
            EXPECT_STREQ(f.what(), c.message);
        }
    }
}

} // namespace
} // namespace ripple
