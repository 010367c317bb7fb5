/*
 * Checks how a setting becomes the instruction set that frames are scaled with. Most tests pass a
 * setting through choiceFor, which hands it to FrameScaler::chosenBy with a scratch stream and
 * returns the choice together with the text written. Expectations come from FrameScaler::available
 * and FrameScaler::best, so the same tests hold on processors with different instruction sets.
 */
#include "platform/qt/display/presenting/FrameScaler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace ripple::qt::test {
namespace {

using Instructions = FrameScaler::Instructions;

// What chosenBy returns for a value of RIPPLE_SCALER, and what it wrote.
struct Choice {
    Instructions instructions;
    std::string notes;
};

Choice choiceFor(const char* setting) {
    std::FILE* notes = std::tmpfile();
    EXPECT_NE(notes, nullptr);
    const Instructions instructions = FrameScaler::chosenBy(setting, notes);
    std::rewind(notes);
    // Cut to the count fread returns, so that writing nothing gives an empty string and not 4096
    // zero bytes; the comparisons with "" need this.
    std::string written(4096, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), notes));
    std::fclose(notes);
    return {instructions, written};
}

TEST(ScalerInstructions, TheVariableForcesEachPathThisProcessorRuns) {
    for (const Instructions instructions : {Instructions::Portable, Instructions::Avx2, Instructions::Avx512Vbmi}) {
        const Choice c = choiceFor(FrameScaler::nameOf(instructions));
        if (FrameScaler::available(instructions)) {
            EXPECT_EQ(c.instructions, instructions) << FrameScaler::nameOf(instructions);
            EXPECT_EQ(c.notes, "");
        } else {
            // Refused in one line, and scaled the best way there is.
            EXPECT_EQ(c.instructions, FrameScaler::best());
            EXPECT_EQ(c.notes, std::string("ripple: RIPPLE_SCALER=") + FrameScaler::nameOf(instructions) +
                                   ": this processor cannot run those instructions; scaling with " +
                                   FrameScaler::nameOf(FrameScaler::best()) + "\n");
        }
    }
}

TEST(ScalerInstructions, UnsetOrEmptyIsTheBestWithoutANote) {
    for (const char* setting : {static_cast<const char*>(nullptr), ""}) {
        const Choice c = choiceFor(setting);
        EXPECT_EQ(c.instructions, FrameScaler::best());
        EXPECT_EQ(c.notes, "");
    }
}

TEST(ScalerInstructions, AnUnknownValueIsSaidInOneLineAndGivesTheBest) {
    // Case counts, and so does the exact name. The last value carries a line break of its own,
    // which must not split the note in two.
    for (const char* setting : {"AVX2", "sse2", "avx512vbmi", "avx2\nportable"}) {
        const Choice c = choiceFor(setting);
        EXPECT_EQ(c.instructions, FrameScaler::best()) << setting;
        // Must stop here when empty: find would give npos and size() - 1 would wrap to the same
        // value, so the next check would pass.
        ASSERT_FALSE(c.notes.empty()) << setting;
        EXPECT_EQ(c.notes.find('\n'), c.notes.size() - 1) << c.notes;
        EXPECT_NE(c.notes.find("is neither portable, avx2 nor avx512"), std::string::npos) << c.notes;
    }
}

TEST(ScalerInstructions, AScalerMadeWithoutAChoiceTakesTheChosenOne) {
    EXPECT_EQ(FrameScaler().instructions(), FrameScaler::chosen());
    EXPECT_TRUE(FrameScaler::available(FrameScaler::chosen()));
}

} // namespace
} // namespace ripple::qt::test
