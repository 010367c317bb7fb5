// The sides the help allows, at their edges: the largest accepted, one past
// refused, and the video's own cap on the frame.

#include "exporter/RenderOptions.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ripple::test {
namespace {

// One option with one value. Rows to be refused carry 0 for both sides, which are not compared, as
// the test returns once the throw is checked.
struct Sides {
    const char* option;
    const char* value;
    bool accepted;
    std::int32_t width; // as parsed, when accepted
    std::int32_t height;
    friend void PrintTo(const Sides& c, std::ostream* os) { *os << c.option << " " << c.value; }
};

class RenderOptionSides : public testing::TestWithParam<Sides> {};

TEST_P(RenderOptionSides, AreAcceptedUpToTheHelpsLimitAndNoFurther) {
    const Sides& c = GetParam();
    const std::vector<std::string_view> args{c.option, c.value, "in.bmp"};
    if (!c.accepted) {
        EXPECT_THROW(exporter::parseRenderOptions(args), Failure);
        return;
    }
    const exporter::RenderOptions options = exporter::parseRenderOptions(args);
    const bool screen = std::string_view(c.option) == "--screen";
    // --size fills width and height, --screen the optional screen. The check is fatal so that the
    // lines below do not read through an empty optional.
    ASSERT_EQ(options.screen.has_value(), screen);
    EXPECT_EQ(screen ? options.screen->width : options.width, c.width);
    EXPECT_EQ(screen ? options.screen->height : options.height, c.height);
}

// The upper limits are passed by one pixel on one side at a time, so a check that covered only
// width or only height would show.
INSTANTIATE_TEST_SUITE_P(
    Edges, RenderOptionSides,
    testing::Values(Sides{"--size", "16383x16383", true, 16383, 16383}, Sides{"--size", "16384x16383", false, 0, 0},
                    Sides{"--size", "16383x16384", false, 0, 0}, Sides{"--size", "16x16", true, 16, 16},
                    Sides{"--size", "15x16", false, 0, 0}, Sides{"--screen", "8192x8192", true, 8192, 8192},
                    Sides{"--screen", "8193x8192", false, 0, 0}, Sides{"--screen", "8192x8193", false, 0, 0},
                    Sides{"--screen", "16x16", true, 16, 16}, Sides{"--screen", "16x15", false, 0, 0}));

TEST(RenderOptions, HelpStatesEveryLimit) {
    const std::string help = exporter::usageText();
    // Matched as plain text, so a range reworded in the help must be changed here too.
    for (const char* limit : {"16 to 16383", "16 to 8192", "0 to 1000000", "139264"}) {
        EXPECT_NE(help.find(limit), std::string::npos) << limit;
    }
}

TEST(RenderOptions, VideoFramesStopAtH264sLargestLevel) {
    // 8192 / 16 = 512 columns by 4352 / 16 = 272 rows make 139264, exactly the limit; two pixel
    // rows more need a 273rd row, 139776 in all.
    EXPECT_EQ(exporter::videoMacroblocks(8192, 4352), exporter::kMaxVideoMacroblocks);
    EXPECT_LE(exporter::videoMacroblocks(7680, 4320), exporter::kMaxVideoMacroblocks);
    EXPECT_GT(exporter::videoMacroblocks(8192, 4354), exporter::kMaxVideoMacroblocks)
        << "a part macroblock counts whole";
    // 18 pixels need two columns of 16, and 16 pixels one row.
    EXPECT_EQ(exporter::videoMacroblocks(18, 16), 2);
}

} // namespace
} // namespace ripple::test
