// Which presenter draws each output, with presenters of the test's own: the
// OpenGL one fails when told to, as EglOutputPresenter does on a software
// renderer, a lost context or a failed swap.

#include "platform/qt/layershell/OutputPresenterChoice.h"

#include "platform/Failure.h"
#include "platform/wayland/LayerSurface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ripple::qt {
namespace {

using Preference = PresenterPreference;

// What happened, in order: "gl 1 made (accepting)", "gl 1 drew frame 3",
// "raster 2 drew frame 3", "said: ...".
struct Log {
    std::vector<std::string> events;
    std::vector<std::string> lines;
    int made = 0;
    // The OpenGL presenters' presents that fail, counted over all of them from 1.
    std::vector<int> failingGlPresents;
    // Failed presents count too, so with failingGlPresents = {3} only the third call throws,
    // whichever presenter it reaches.
    int glPresents = 0;
};

// Stands in for both kinds of presenter and writes what it does to the shared Log, which must
// outlive it. Numbers come from one counter over both kinds, in order of making: after "gl 1" the
// first raster one is "raster 2".
class FakePresenter final : public OutputPresenter {
public:
    FakePresenter(Log& log, bool gl)
        : log_(log), gl_(gl), name_((gl ? "gl " : "raster ") + std::to_string(++log.made)) {}
    const std::string& name() const { return name_; }

    bool canPresent(std::int32_t, std::int32_t) const override { return true; }
    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    // A present that fails throws before the size is kept or the event is logged, so a failed
    // frame leaves no "drew" entry, and width() and height() stay as they were.
    void present(const MemorySurface& front, wayland::LayerSurface&, std::int32_t width, std::int32_t height,
                 std::int32_t) override {
        if (gl_) {
            const int present = ++log_.glPresents;
            for (const int failing : log_.failingGlPresents)
                if (failing == present) throw Failure("the swap failed (" + name_ + ")");
        }
        width_ = width;
        height_ = height;
        log_.events.push_back(name_ + " drew frame " + std::to_string(front.width()));
    }

private:
    Log& log_;
    bool gl_;
    std::string name_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// Holds the log and the factories handed to OutputPresenterChoice. Each making is logged as it
// happens, so the order of events shows whether a presenter was made ahead or only when it was
// needed.
class OutputPresenterChoiceTest : public ::testing::Test {
protected:
    // The three callbacks capture this fixture, so the returned choice must not call them after
    // the test is gone. The gl one notes whether a software renderer is acceptable, which sets a
    // forced OpenGL apart from an automatic one in the events.
    OutputPresenterChoice choiceFor(Preference preference) {
        return OutputPresenterChoice(preference,
                                     {.gl =
                                          [this](bool acceptSoftwareRenderer) {
                                              auto presenter = std::make_unique<FakePresenter>(log, true);
                                              log.events.push_back(presenter->name() + " made" +
                                                                   (acceptSoftwareRenderer ? " (accepting)" : ""));
                                              return presenter;
                                          },
                                      .raster =
                                          [this] {
                                              auto presenter = std::make_unique<FakePresenter>(log, false);
                                              log.events.push_back(presenter->name() + " made");
                                              return presenter;
                                          },
                                      .say = [this](const std::string& line) { log.lines.push_back(line); }});
    }

    // Frame n is told apart by its width.
    void show(OutputPresenter& presenter, std::int32_t frame) {
        const MemorySurface front(frame, 1, 8);
        // The output size differs from the front's, so the 640 that the start test reads from
        // width() comes from a present that succeeded.
        presenter.present(front, surface(), 640, 480, 1);
    }

    // The fakes never touch the surface: storage of its size stands in for one.
    wayland::LayerSurface& surface() { return *reinterpret_cast<wayland::LayerSurface*>(surfaceStorage_); }

    Log log;

private:
    alignas(wayland::LayerSurface) std::byte surfaceStorage_[sizeof(wayland::LayerSurface)]{};
};

struct StartCase {
    const char* name;
    Preference preference;
    bool glFailsAtOnce; // as a refused software renderer, shaders that do not build, a bad first frame
    std::vector<std::string> events;
    std::vector<std::string> lines;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

class OutputPresenterChoiceStart : public OutputPresenterChoiceTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(OutputPresenterChoiceStart, DrawsWithTheChosenPresenterAndSaysWhyNotOpenGl) {
    const StartCase& c = GetParam();
    // Present 1 is the first show below, so OpenGL fails before it has shown a frame.
    if (c.glFailsAtOnce) log.failingGlPresents = {1};
    OutputPresenterChoice choice = choiceFor(c.preference);
    // Asked for once and kept through the fallback: the caller's pointer stays the same while what
    // draws behind it changes.
    const std::unique_ptr<OutputPresenter> presenter = choice.presenterForOutput();
    show(*presenter, 1);
    show(*presenter, 2);
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_EQ(presenter->width(), 640) << "the size is the drawing presenter's";
}

// Only the forced OpenGL that fails says a line; in the automatic case the same failure is
// expected to be silent. In both, frame 1 appears as drawn by raster 2, so the frame that failed
// is drawn again rather than lost.
INSTANTIATE_TEST_SUITE_P(
    Start, OutputPresenterChoiceStart,
    ::testing::Values(StartCase{"AutomaticOnASoftwareRenderer",
                                Preference::Automatic,
                                true,
                                {"gl 1 made", "raster 2 made", "raster 2 drew frame 1", "raster 2 drew frame 2"},
                                {}},
                      StartCase{"AutomaticOnAGpu",
                                Preference::Automatic,
                                false,
                                {"gl 1 made", "gl 1 drew frame 1", "gl 1 drew frame 2"},
                                {}},
                      StartCase{"ForcedGlAcceptsWhatThereIs",
                                Preference::Gl,
                                false,
                                {"gl 1 made (accepting)", "gl 1 drew frame 1", "gl 1 drew frame 2"},
                                {}},
                      StartCase{
                          "ForcedGlStillFallsBack",
                          Preference::Gl,
                          true,
                          {"gl 1 made (accepting)", "raster 2 made", "raster 2 drew frame 1", "raster 2 drew frame 2"},
                          {"showing frames without OpenGL: the swap failed (gl 1)"}},
                      StartCase{"ForcedRasterNeverTriesGl",
                                Preference::Raster,
                                false,
                                {"raster 1 made", "raster 1 drew frame 1", "raster 1 drew frame 2"},
                                {}}),
    [](const ::testing::TestParamInfo<StartCase>& c) { return std::string(c.param.name); });

// A failure after frames were shown: the output that failed gets the same
// frame with the CPU at once (its callback may never come), the other
// output leaves OpenGL at its next frame, an output that comes later never
// tries it, and the line is said once.
TEST_F(OutputPresenterChoiceTest, AFailureLaterMakesEveryOutputRasterForGood) {
    OutputPresenterChoice choice = choiceFor(Preference::Automatic);
    const std::unique_ptr<OutputPresenter> first = choice.presenterForOutput();
    const std::unique_ptr<OutputPresenter> second = choice.presenterForOutput();
    show(*first, 1);
    show(*second, 1);
    // Presents 1 and 2 were the two frames above, so the third one, frame 2 on first, fails.
    log.failingGlPresents = {3};
    show(*first, 2);
    // The failure did not escape present(). Giving up is a state of the choice, which is how
    // second and third come to leave OpenGL below.
    EXPECT_TRUE(choice.glGivenUp());
    // The OpenGL presenter of second has not failed itself; were it still used, "gl 2 drew frame
    // 2" would stand in the log.
    show(*second, 2);
    const std::unique_ptr<OutputPresenter> third = choice.presenterForOutput();
    show(*third, 2);
    // The raster presenter made for first at frame 2 is kept, so no further "made" comes before
    // frame 3.
    show(*first, 3);

    const std::vector<std::string> expected = {"gl 1 made",
                                               "gl 2 made",
                                               "gl 1 drew frame 1",
                                               "gl 2 drew frame 1",
                                               "raster 3 made",
                                               "raster 3 drew frame 2",
                                               "raster 4 made",
                                               "raster 4 drew frame 2",
                                               "raster 5 made",
                                               "raster 5 drew frame 2",
                                               "raster 3 drew frame 3"};
    EXPECT_EQ(log.events, expected);
    // The text differs from the one for a failure at the start: "from now on" is expected only
    // here, after frames were shown. The single entry also proves that second and third added no
    // line of their own.
    EXPECT_EQ(log.lines, std::vector<std::string>{"showing frames without OpenGL from now on: the swap failed (gl 1)"});
}

} // namespace
} // namespace ripple::qt
