// What --max-size reads, and what the budget makes of it: which encoding is
// tried first, how a file that came out over is tried once more, and what
// is refused. The encodes themselves are FittedVideoTest's and the
// program's business (RippleVideoSizeTest).

#include "exporter/SizeBudget.h"
#include "exporter/ExportQuality.h"
#include "exporter/RenderOptions.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace ripple::exporter {
namespace {

// Checks the reading of --max-size through parseRenderOptions, then drives SizeBudget by hand with
// made-up file sizes, so nothing is encoded. A budget picks its first encoding when it is
// constructed, and encoding() shows it. fits() takes a finished file's size: it answers true
// within the budget, answers false after lowering the rate for one more try, or throws Failure.
// State is kept between those calls, so their order matters and each test makes a budget of its
// own. Expected figures are worked out from the rate caps, the run's length and the container's
// overhead.
struct SizeText {
    const char* text;
    std::optional<std::int64_t> bytes; // nothing: refused
    friend void PrintTo(const SizeText& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class MaxSizeOption : public testing::TestWithParam<SizeText> {};

TEST_P(MaxSizeOption, ReadsBytesInThousandsOrTheirBinaryKin) {
    const SizeText& c = GetParam();
    // The text is an argument of its own, so the empty one reaches the parser as an empty value
    // and not as a missing one.
    const std::vector<std::string_view> args{"--max-size", c.text, "in.bmp"};
    if (!c.bytes) {
        try {
            parseRenderOptions(args);
            FAIL() << "accepted";
        } catch (const Failure& failure) {
            // The option's own message is looked for, as a Failure over something else in the
            // arguments would otherwise pass for a refusal of the size.
            EXPECT_NE(std::string(failure.what()).find("--max-size: expected bytes"), std::string::npos)
                << failure.what();
        }
        return;
    }
    const RenderOptions options = parseRenderOptions(args);
    ASSERT_TRUE(options.maxSize.has_value());
    EXPECT_EQ(*options.maxSize, *c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MaxSizeOption,
    testing::Values(SizeText{"123", 123}, SizeText{"1", 1}, SizeText{"500k", 500'000}, SizeText{"500K", 500'000},
                    SizeText{"10M", 10'000'000}, SizeText{"1G", 1'000'000'000}, SizeText{"1.5M", 1'500'000},
                    SizeText{"2.01k", 2010}, SizeText{"0.5k", 500}, SizeText{"1.0009k", 1000}, SizeText{"1Ki", 1024},
                    SizeText{"10Mi", 10 * 1024 * 1024}, SizeText{"1.5Gi", 1024LL * 1024 * 1024 * 3 / 2},
                    SizeText{"1000G", 1'000'000'000'000}, SizeText{"1000000000000", 1'000'000'000'000},
                    SizeText{"1000.000000001G", std::nullopt}, SizeText{"1001G", std::nullopt},
                    SizeText{"99999999999999999999G", std::nullopt}, SizeText{"0", std::nullopt},
                    SizeText{"0.0001k", std::nullopt}, SizeText{"1.5", std::nullopt}, SizeText{"10MB", std::nullopt},
                    SizeText{"10m", std::nullopt}, SizeText{"1e6", std::nullopt}, SizeText{"-1", std::nullopt},
                    SizeText{"", std::nullopt}, SizeText{".5M", std::nullopt}, SizeText{"5.M", std::nullopt},
                    SizeText{"1.2.3M", std::nullopt}, SizeText{"M", std::nullopt}, SizeText{"10 M", std::nullopt}));

TEST(MaxSizeOption, HelpSaysWhatTheUnitsAreAndWhatIsRefused) {
    const std::string help = usageText();
    const std::size_t option = help.find("--max-size SIZE");
    // Stops here when the option is missing, since substr from npos would throw.
    ASSERT_NE(option, std::string::npos);
    // Cut down to this option's own paragraph, so that a figure found under another option does
    // not count. The search for the end starts at the option, past earlier mentions of --out.
    const std::string text = help.substr(option, help.find("--out ...", option) - option);
    for (const char* said :
         {"1000, 1000000, 1000000000", "1024, 1048576, 1073741824", "100 kbit/s", "640x480", "32 kbit/s", "two passes"})
        EXPECT_NE(text.find(said), std::string::npos) << said;
    EXPECT_NE(help.find("at most 16 / 16 / none Mbit/s at 1920x1080"), std::string::npos) << help;
}

// The least budget the refusal names for a run: the figure in its message.
std::int64_t leastBudgetNamed(std::int32_t width, std::int32_t height, std::int64_t frames) {
    try {
        // One byte cannot pay even for the container, so the constructor has to throw, and its
        // message holds the figure wanted.
        SizeBudget budget(1, width, height, frames, Quality::Share);
    } catch (const Failure& failure) {
        std::cmatch found;
        // The match points into the message's characters, so the number is taken out inside the
        // handler, while the failure is alive.
        const bool named = std::regex_search(failure.what(), found, std::regex("at least ([0-9]+) bytes"));
        EXPECT_TRUE(named) << failure.what();
        // Without a match there is nothing for stoll to read; the expectation above has already
        // failed the test, and 0 only lets it go on.
        return named ? std::stoll(found[1]) : 0;
    }
    // ADD_FAILURE and not FAIL, which returns without a value and does not compile in a function
    // that returns one.
    ADD_FAILURE() << "a budget of one byte was taken";
    return 0;
}

struct BudgetRun {
    std::int32_t width;
    std::int32_t height;
    std::int64_t frames;
    friend void PrintTo(const BudgetRun& c, std::ostream* os) { *os << c.width << "x" << c.height << ", " << c.frames; }
};

class LeastBudget : public testing::TestWithParam<BudgetRun> {};

// The refusal's figure must be the exact edge: it is taken, and one byte less throws. The bounds
// then hold it to the least rate, with up to 5% to spare. For 120 frames at 640x480 that is 100
// kbit/s over 2 s, so 25000 to 26250 bytes beyond the container.
TEST_P(LeastBudget, IsTakenAndOneByteLessIsRefused) {
    const BudgetRun& c = GetParam();
    const std::int64_t least = leastBudgetNamed(c.width, c.height, c.frames);
    EXPECT_NO_THROW(SizeBudget(least, c.width, c.height, c.frames, Quality::Share));
    EXPECT_THROW(SizeBudget(least - 1, c.width, c.height, c.frames, Quality::Share), Failure);
    // It pays for the least rate, at the least 32 kbit/s at small sizes.
    const double seconds = static_cast<double>(c.frames) / kFramesPerSecond;
    // The product starts from a double, so small frames keep their fraction: 16x16 comes to about
    // 83 bit/s, and the floor of 32000 takes over.
    const double leastRate = std::max(32'000.0, 100'000.0 * c.width * c.height / (640 * 480));
    EXPECT_GE(static_cast<double>(least - containerOverhead(c.frames)) * 8, leastRate * seconds);
    EXPECT_LE(static_cast<double>(least - containerOverhead(c.frames)) * 8, leastRate * seconds * 1.05);
}

// 16x16 is held up by the floor, a single frame is the shortest run, and 7680x4320 over 6000
// frames is the largest: 10.8 Mbit/s for 100 s, 135 MB.
INSTANTIATE_TEST_SUITE_P(Runs, LeastBudget,
                         testing::Values(BudgetRun{640, 480, 120}, BudgetRun{1920, 1080, 600}, BudgetRun{16, 16, 60},
                                         BudgetRun{640, 480, 1}, BudgetRun{7680, 4320, 6000}));

// Two seconds at 640x480: share's cap is 16 Mbit/s scaled to the pixels,
// 2.37 Mbit/s, and at its worst (the cap all through, and a second's buffer
// besides) makes 889 kB.
constexpr std::int64_t kFrames = 120;
// kFrames at 60 frames a second. The bounds below use both constants, so they change together.
constexpr double kSeconds = 2;

// The worst case of 888889 bytes and the container's 6016 make 894905, under the million, so a
// second pass has nothing to gain.
TEST(SizeBudget, TakesTheQualitysOwnPassWhenItsCapKeepsWithinTheBudget) {
    const SizeBudget budget(1'000'000, 640, 480, kFrames, Quality::Share);
    const VideoEncoding& encoding = budget.encoding();
    EXPECT_EQ(encoding.pass, EncodingPass::Only);
    EXPECT_EQ(encoding.crf, encoderSettings(Quality::Share).crf);
    EXPECT_EQ(encoding.maxRate, videoRateCap(Quality::Share, 640, 480));
}

struct TwoPasses {
    const char* name;
    std::int64_t bytes;
    Quality quality;
    double rate; // what the second pass aims at, about
    friend void PrintTo(const TwoPasses& c, std::ostream* os) { *os << c.name; }
};

class SizeBudgetTwoPasses : public testing::TestWithParam<TwoPasses> {};

TEST_P(SizeBudgetTwoPasses, AimAtTheRateTheBudgetLeavesWithinTheQualitysCap) {
    const TwoPasses& c = GetParam();
    const SizeBudget budget(c.bytes, 640, 480, kFrames, c.quality);
    const VideoEncoding& encoding = budget.encoding();
    EXPECT_EQ(encoding.pass, EncodingPass::Second);
    EXPECT_EQ(encoding.preset, std::string_view(encoderSettings(c.quality).preset));
    // The rate may fall up to 3% short of the figure but not pass it, as anything above would
    // overrun the budget or the cap.
    EXPECT_GE(static_cast<double>(encoding.averageRate), c.rate * 0.97);
    EXPECT_LE(static_cast<double>(encoding.averageRate), c.rate);
    EXPECT_LE(static_cast<double>(encoding.averageRate) * kSeconds / 8 +
                  static_cast<double>(containerOverhead(kFrames)),
              static_cast<double>(c.bytes))
        << "the rate pays for the container too";
    if (c.quality != Quality::High) {
        EXPECT_EQ(encoding.maxRate, videoRateCap(c.quality, 640, 480)) << "the quality's cap stays";
    }
}

// The container takes 4096 + 16 x 120 = 6016 bytes, so 200000 leaves 193984 bytes, or 775936 bit/s
// over 2 s. 800000 lies between the cap's own 598609 bytes, container included, and the 894905 of
// its worst case, so the aim is the cap's 2370370 bit/s. For high, 3000000 gives 11975936 bit/s.
INSTANTIATE_TEST_SUITE_P(
    Budgets, SizeBudgetTwoPasses,
    testing::Values(
        // The budget's rate: 200 kB less the container over 2 s.
        TwoPasses{"ShareUnderItsCap", 200'000, Quality::Share, (200'000.0 - 4096 - 16 * kFrames) * 8 / kSeconds},
        TwoPasses{"DraftUnderItsCap", 200'000, Quality::Draft, (200'000.0 - 4096 - 16 * kFrames) * 8 / kSeconds},
        // Room for the cap but not its buffer: two passes at the cap.
        TwoPasses{"ShareAtItsCap", 800'000, Quality::Share, 16e6 * 640 * 480 / (1920 * 1080)},
        // high has no cap: the whole budget.
        TwoPasses{"High", 3'000'000, Quality::High, (3'000'000.0 - 4096 - 16 * kFrames) * 8 / kSeconds}),
    [](const testing::TestParamInfo<TwoPasses>& param) { return std::string(param.param.name); });

TEST(SizeBudget, AFileWithinTheBudgetFits) {
    // Not const, as a miss in fits() changes the encoding. A file of exactly the budget's size
    // still fits.
    SizeBudget budget(200'000, 640, 480, kFrames, Quality::Share);
    EXPECT_TRUE(budget.fits(200'000));
    EXPECT_TRUE(budget.fits(1));
}

// The excess is reckoned on the video alone, without the container. At a first rate of 775936
// bit/s the video is 193984 bytes; 10% more with the container is 219398, and the next rate is at
// most 705396 bit/s, though no more than a tenth below that.
TEST(SizeBudget, AFileOverIsTriedOnceMoreAsMuchLowerAsItWasOverThenRefused) {
    SizeBudget budget(200'000, 640, 480, kFrames, Quality::Share);
    const auto first = static_cast<double>(budget.encoding().averageRate);
    // 10% over in its video: the next aims at least 10% lower.
    const auto over =
        static_cast<std::uint64_t>(static_cast<double>(containerOverhead(kFrames)) + first * kSeconds / 8 * 1.1);
    EXPECT_FALSE(budget.fits(over));
    EXPECT_EQ(budget.encoding().pass, EncodingPass::Second);
    EXPECT_LE(static_cast<double>(budget.encoding().averageRate), first / 1.1);
    EXPECT_GE(static_cast<double>(budget.encoding().averageRate), first / 1.1 * 0.9);
    try {
        // One byte over is enough for the refusal, because the one retry was spent above.
        budget.fits(200'001);
        FAIL() << "a second miss was tried again";
    } catch (const Failure& failure) {
        EXPECT_NE(
            std::string(failure.what()).find("200001 bytes, over the 200000 bytes asked twice; nothing is written"),
            std::string::npos)
            << failure.what();
    }
}

TEST(SizeBudget, TheQualitysOwnPassOverIsTriedAgainInTwoPassesUnderIt) {
    SizeBudget budget(1'000'000, 640, 480, kFrames, Quality::Share);
    ASSERT_EQ(budget.encoding().pass, EncodingPass::Only);
    EXPECT_FALSE(budget.fits(1'100'000));
    EXPECT_EQ(budget.encoding().pass, EncodingPass::Second);
    // The file was 1.1 times the budget, so the video may now take at most 909090 bytes.
    EXPECT_LE(static_cast<double>(budget.encoding().averageRate) * kSeconds / 8, 1'000'000 / 1.1);
}

// The least budget already sits at about 100 kbit/s, so a file twice as large would call for about
// half of that. fits() then throws on its first call, with the retry still unused.
TEST(SizeBudget, ATryThatWouldGoUnderTheLeastRateIsRefusedAtOnce) {
    const std::int64_t least = leastBudgetNamed(640, 480, kFrames);
    SizeBudget budget(least, 640, 480, kFrames, Quality::Share);
    try {
        budget.fits(static_cast<std::uint64_t>(least) * 2);
        FAIL() << "tried under the least rate";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("under the least one; nothing is written"), std::string::npos)
            << failure.what();
    }
}

// The qualities' caps, as the help states them: share and draft at most 16
// Mbit/s at 1920x1080, as much less as a frame has fewer pixels, and never
// under the least rate; high led by quality alone.
TEST(VideoRateCap, IsSixteenMegabitsAt1080pScaledWithThePixels) {
    EXPECT_EQ(videoEncoding(Quality::Share, 1920, 1080).maxRate, 16'000'000);
    EXPECT_EQ(videoEncoding(Quality::Share, 1920, 1080).bufferSize, 16'000'000);
    EXPECT_EQ(videoEncoding(Quality::Share, 3840, 2160).maxRate, 64'000'000);
    // The LL matters: 16000000 x 640 x 480 is far past 32 bits. The division drops the fraction,
    // giving 2370370.
    EXPECT_EQ(videoEncoding(Quality::Share, 640, 480).maxRate, 16'000'000LL * 640 * 480 / (1920 * 1080));
    EXPECT_EQ(videoEncoding(Quality::Draft, 1280, 720).maxRate, 16'000'000LL * 1280 * 720 / (1920 * 1080));
    // By pixels alone this would be 1975 bit/s; the least rate lifts it to 32000.
    EXPECT_EQ(videoEncoding(Quality::Share, 16, 16).maxRate, 32'000);
    // A maxRate of 0 means no cap.
    EXPECT_EQ(videoEncoding(Quality::High, 1920, 1080).maxRate, 0);
    EXPECT_EQ(videoEncoding(Quality::High, 1920, 1080).crf, 16);
}

} // namespace
} // namespace ripple::exporter
