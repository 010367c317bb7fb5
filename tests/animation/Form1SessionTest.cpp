// Session start, session end and the sessions that follow one another.

#include "tests/animation/Form1Fixture.h"

#include "platform/Failure.h"
#include "tests/double/FakeDirectDraw.h"
#include "tests/double/FakeDisplay.h"
#include "tests/double/ProgramEnded.h"

#include <optional>
#include <string>
#include <vector>

namespace ripple {
namespace {

using fake::FakeDisplay;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

const Log kEndit = {"RestoreDisplayMode", "handle(Form1)", "SetCooperativeLevel(Form1,8)", "unload(Form1)"};
// endit once more from the loop's last step: the window is built again, hidden, to give its handle.
const Log kEnditAgain = {"RestoreDisplayMode", "handle(Form1)", "build(Form1)", "SetCooperativeLevel(Form1,8)",
                         "unload(Form1)"};

Log tail(const Log& log, std::size_t n) {
    return n > log.size() ? log : Log(log.end() - static_cast<std::ptrdiff_t>(n), log.end());
}

// What the one who starts a session sees. While it runs: the screen held in
// the chosen mode, the animation window over it, and a frame flipped to it
// for every step, showing the picture from the program's directory rippling
// from the centre, with the readout drawn over it in white at the bottom
// left. Once it is over: the desktop's own mode, the screen free, the window
// gone, and nothing said.
TEST_F(Form1Test, ASessionShowsFramesAndLeavesTheDisplayRestored) {
    std::optional<DisplayMode> mode;
    std::optional<std::string> holder;
    bool windowShown = false;
    std::vector<std::uint8_t> shown, picture;
    std::optional<fake::DrawnText> readout;
    at(2, [&] { // the first frame has been flipped
        mode = display().currentMode();
        holder = display().exclusiveWindow();
        windowShown = rt->window("Form1")->visible();
        const auto front = display().primary();
        const auto file = display().lastFileSurface();
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640; ++x) {
                shown.push_back(front->at(x, y));
                picture.push_back(file->at(x, y));
            }
        // The readout is drawn on the back buffer, which the flip then shows.
        const auto& texts = display().back()->texts();
        if (!texts.empty()) readout = texts.back();
    });
    EXPECT_EQ(sessionOf(3), "");

    EXPECT_EQ(mode, (DisplayMode{640, 480, 8}));
    EXPECT_EQ(holder, "Form1");
    EXPECT_TRUE(windowShown);
    // The window shows only once the screen is in the mode, never at its
    // design size over the desktop.
    EXPECT_LT(indexOf("SetDisplayMode(640,480,8)"), indexOf("show(Form1)"));
    EXPECT_EQ(log().count("CreateSurfaceFromFile(/opt/ripple/backdrop.bmp)"), 1u);
    // The whole picture, rewritten in place: its top row untouched, the centre
    // pixel taken 4 columns to its right (the first frame's shift there is
    // round(15 sin(-0.3)) = -4), the pixel ten to the right of it 6 columns to
    // its left (round(15 sin(9 x 0.3)) = 6): rings 2 pi / 0.3 pixels apart.
    EXPECT_EQ(shown, picture);
    ASSERT_EQ(shown.size(), 640u * 480u);
    for (std::int32_t x = 0; x < 640; ++x)
        ASSERT_EQ(shown[static_cast<std::size_t>(x)], FakeDisplay::patternByte(x, 0, 0));
    EXPECT_EQ(shown[241 * 640 + 321], FakeDisplay::patternByte(325, 241, 0));
    EXPECT_EQ(shown[241 * 640 + 331], FakeDisplay::patternByte(325, 241, 0));
    ASSERT_TRUE(readout.has_value());
    EXPECT_EQ(readout->x, 10);
    EXPECT_EQ(readout->y, 460);
    EXPECT_EQ(readout->text, text("000.000"));
    EXPECT_EQ(readout->colour, kWhite);
    EXPECT_TRUE(readout->transparent);
    EXPECT_EQ(display().flips(), 3);

    EXPECT_TRUE(display().desktopMode());
    EXPECT_EQ(display().exclusiveWindow(), std::nullopt);
    EXPECT_FALSE(form.window().exists());
    EXPECT_THAT(rt->toldUser(), ElementsAre());
}

TEST_F(Form1Test, AClickEndsTheSessionAndTheLoopLeavesAtOnce) {
    // Mend: the end of a session clears bRunning, so the loop stops calling
    // blt and its last step gives the same end once more, harmlessly.
    EXPECT_EQ(sessionOf(3), "");
    EXPECT_THAT(rt->toldUser(), ElementsAre()); // a normal end needs no word
    Log expected = {"pump(6)", "click(Form1)"};
    expected.insert(expected.end(), kEndit.begin(), kEndit.end());
    expected.insert(expected.end(), kEnditAgain.begin(), kEnditAgain.end());
    EXPECT_THAT(log().since(indexOf("pump(6)")), ElementsAreArray(expected));
    EXPECT_FALSE(form.state().bRunning);
    EXPECT_TRUE(form.state().bInit);
    EXPECT_TRUE(display().desktopMode());
    EXPECT_FALSE(form.window().exists());
    EXPECT_EQ(rt->pumpPasses(), 6);
}

TEST_F(Form1Test, SecondSessionBuildsAfreshButKeepsPhaseAndTheReadout) {
    // The first sample (update 31) falls in the first session, the first rate
    // (update 61) in the second.
    rt->scriptClock({10.0f, 11.0f, 11.0f});
    sessionOf(40);
    EXPECT_EQ(form.state().rippleUnit.Phase(), 40);
    EXPECT_EQ(form.state().readout.FrameCount(), 10);
    EXPECT_EQ(form.state().readout.LastTime(), 10.0f);

    const std::size_t mark = log().size();
    EXPECT_EQ(sessionOf(21, 800, 600), "");
    EXPECT_EQ(log().count("createDirectX7", mark), 0u); // the root object is kept
    EXPECT_EQ(log().count("DirectDrawCreate", mark), 1u);
    EXPECT_EQ(log().count("SetDisplayMode(800,600,8)", mark), 1u);
    EXPECT_EQ(log().count("CreateSurfaceFromFile", mark), 1u);
    const Log texts = log().startingWith("DrawText", mark);
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ(texts[19], "DrawText(back2,10,580," + text("000.000") + ")");
    EXPECT_EQ(texts[20], "DrawText(back2,10,580," + text("030.000") + ")");
    EXPECT_EQ(log().count("Lock(file2", mark), 1u + 21u); // the capture and every frame
    EXPECT_EQ(form.state().rippleUnit.Phase(), 61);
    EXPECT_EQ(form.state().rippleUnit.CX(), 401);
    EXPECT_EQ(form.state().TextY, 580);
    EXPECT_EQ(form.state().rScreen, (RECT{0, 0, 800, 600}));
    EXPECT_EQ(form.state().readout.FPS(), 30.0f);
}

TEST_F(Form1Test, MissingPictureEndsTheSessionAtOnceWithOneLine) {
    display().markMissing(kPicture);
    EXPECT_EQ(session(), "ripple: session ended: no such file: /opt/ripple/backdrop.bmp\n");
    EXPECT_THAT(rt->toldUser(), ElementsAre("The animation could not start: no such file: /opt/ripple/backdrop.bmp"));
    EXPECT_EQ(log().count("SetDisplayMode(640,480,8)"), 1u); // the display did switch
    Log expected = {"CreateSurfaceFromFile(/opt/ripple/backdrop.bmp)"};
    expected.insert(expected.end(), kEndit.begin(), kEndit.end());
    EXPECT_THAT(log().since(indexOf(expected[0])), ElementsAreArray(expected));
    EXPECT_TRUE(display().desktopMode());
    EXPECT_FALSE(form.state().bInit);
    EXPECT_EQ(rt->pumpPasses(), 0); // no frame
}

TEST_F(Form1Test, TheUserIsToldTheReasonAsTheLineGivesIt) {
    // A name that would break the line breaks neither.
    rt->setProgramDirectory("/opt/rip\nple\r");
    display().markMissing("/opt/rip\nple\r/backdrop.bmp");
    EXPECT_EQ(session(), "ripple: session ended: no such file: /opt/rip\\nple\\r/backdrop.bmp\n");
    EXPECT_THAT(rt->toldUser(), ElementsAre("The animation could not start: no such file: /opt/rip ple /backdrop.bmp"));
}

TEST_F(Form1Test, NoModeSelectedPassesZerosAndTheRefusedModeEndsTheSessionWithAdvice) {
    const std::string err = session(0, 0, 0);
    EXPECT_EQ(err, "ripple: session ended: Choose a display mode in the list, then press GO!\n");
    EXPECT_THAT(rt->toldUser(), ElementsAre("Choose a display mode in the list, then press GO!"));
    EXPECT_EQ(log().count("SetDisplayMode(0,0,0)"), 1u);
    EXPECT_EQ(form.state().TextY, -20);
    EXPECT_EQ(log().count("CreateSurface"), 0u);
    EXPECT_EQ(tail(log().entries(), 4), kEndit);
    EXPECT_TRUE(display().desktopMode());
}

TEST_F(Form1Test, TheAdviceIsForTheZeroModeRefusedOnly) {
    // Table: a mode the display refuses, or an earlier step failing with the
    // zero mode, keeps the platform's own reason.
    struct Case {
        const char* fault;
        std::int32_t width, height, bpp;
        const char* reason;
    };
    for (const Case& c : {Case{"", 0, 480, 8, "SetDisplayMode: 0x480 at 8 bits"},
                          Case{"", 640, 480, 0, "SetDisplayMode: 640x480 at 0 bits"},
                          Case{"SetCooperativeLevel", 0, 0, 0, "SetCooperativeLevel"}}) {
        auto runtime = std::make_shared<fake::FakeRuntime>();
        if (*c.fault != 0) runtime->faults().failNext(c.fault);
        Form1 other(runtime);
        ::testing::internal::CaptureStderr();
        std::int32_t w = c.width, h = c.height, bpp = c.bpp;
        other.Init(w, h, bpp);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(err, HasSubstr(c.reason));
        EXPECT_THAT(err, Not(HasSubstr("Choose")));
        EXPECT_THAT(runtime->toldUser(), ElementsAre(HasSubstr("The animation could not start: ")));
    }
}

TEST_F(Form1Test, HeightBeyondAShortFailsBeforeTouchingTheDisplay) {
    std::int32_t w = 640, h = 40000, bpp = 8;
    EXPECT_THROW(form.Init(w, h, bpp), Failure);
    EXPECT_EQ(log().size(), 1u); // only the window slot made at construction
}

// Every step from the display object to the capture has the same failure
// path: one line naming what failed, and the end of the session.
class Form1InitStepFails : public Form1Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(Form1InitStepFails, EndsTheSessionWithOneLine) {
    rt->faults().failNext(GetParam());
    EXPECT_EQ(session(), std::string("ripple: session ended: injected: ") + GetParam() + "\n");
    EXPECT_THAT(rt->toldUser(), ElementsAre(std::string("The animation could not start: injected: ") + GetParam()));
    EXPECT_EQ(tail(log().entries(), 4), kEndit);
    EXPECT_TRUE(display().desktopMode());
    EXPECT_FALSE(form.state().bInit);
    EXPECT_FALSE(form.state().bRunning);
    EXPECT_EQ(rt->pumpPasses(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, Form1InitStepFails,
                         ::testing::Values("SetCooperativeLevel(Form1,81)", "SetDisplayMode", "show", "CreateSurface",
                                           "GetAttachedSurface", "GetSurfaceDesc", "SetFontTransparency",
                                           "SetForeColor", "programDirectory", "CreateSurfaceFromFile", "Lock",
                                           "Unlock"));

// Running out of memory anywhere a failure path catches ours ends the
// session as a failure does, with "out of memory" in the line; the program
// goes on.
TEST_F(Form1Test, OutOfMemoryBuildingTheSessionEndsItNotTheProgram) {
    rt->faults().runOutOfMemoryAt("CreateSurfaceFromFile", 1);
    EXPECT_EQ(session(), "ripple: session ended: out of memory\n");
    EXPECT_THAT(rt->toldUser(), ElementsAre("The animation could not start: out of memory"));
    EXPECT_EQ(tail(log().entries(), 4), kEndit);
    EXPECT_TRUE(display().desktopMode());
}

// During the fourth frame: in the ripple's failure path the session ends;
// in the frame step's own, that frame is abandoned and the session goes on.
TEST_F(Form1Test, OutOfMemoryInAFrameIsHandledAsAFailureThere) {
    at(4, [&] { rt->faults().runOutOfMemoryAt("GetLockedArray", 1); });
    EXPECT_EQ(sessionOf(4), "ripple: session ended: out of memory\n");
    EXPECT_THAT(rt->toldUser(), ElementsAre("The animation stopped: out of memory"));
    EXPECT_TRUE(display().desktopMode());
}

TEST_F(Form1Test, OutOfMemoryInTheFrameStepAbandonsOnlyThatFrame) {
    at(4, [&] { rt->faults().runOutOfMemoryAt("BltFast", 1); });
    EXPECT_EQ(sessionOf(4), "");
    EXPECT_EQ(display().flips(), 3);
    EXPECT_THAT(rt->toldUser(), ElementsAre());
}

// endit has no failure path of its own: when it fails in a handler, the
// failure leaves the handler and ends the program with status 1.
TEST_F(Form1Test, AFailingEndInTheClickHandlerEndsTheProgram) {
    at(4, [&] {
        rt->faults().failNext("RestoreDisplayMode");
        rt->clickWindow("Form1");
    });
    ::testing::internal::CaptureStderr();
    try {
        std::int32_t w = 640, h = 480, bpp = 8;
        form.Init(w, h, bpp);
        ::testing::internal::GetCapturedStderr();
        FAIL() << "the program goes on";
    } catch (const fake::ProgramEnded& e) {
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.message, "injected: RestoreDisplayMode");
    }
}

TEST_F(Form1Test, AFailingEndInInitsFailurePathEndsTheProgramFromTheHandlerThatStartedIt) {
    // GO! is the handler that runs Init.
    WindowDesign design;
    design.name = "Starter";
    WindowEvents events;
    events.click = [this] {
        std::int32_t w = 640, h = 480, bpp = 8;
        form.Init(w, h, bpp);
    };
    const auto starter = rt->createWindow(design, events);
    starter->show();
    display().markMissing(kPicture);
    rt->faults().failNext("RestoreDisplayMode");
    try {
        ::testing::internal::CaptureStderr();
        rt->clickWindow("Starter");
        ::testing::internal::GetCapturedStderr();
        FAIL() << "the program goes on";
    } catch (const fake::ProgramEnded& e) {
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.message, "injected: RestoreDisplayMode");
        EXPECT_EQ(err, "ripple: session ended: no such file: /opt/ripple/backdrop.bmp\n");
    }
}

TEST_F(Form1Test, WithoutADisplayObjectTheEndOnlyTakesTheWindowDown) {
    // Mend: DirectDrawCreate failing in the first session leaves no object to
    // restore the display with; the session still ends and the program goes on.
    rt->faults().failNext("DirectDrawCreate");
    EXPECT_EQ(session(), "ripple: session ended: injected: DirectDrawCreate\n");
    EXPECT_THAT(log().since(indexOf("DirectDrawCreate")), ElementsAre("DirectDrawCreate", "unload(Form1)"));
    EXPECT_FALSE(form.state().bInit);
    EXPECT_EQ(rt->toldUser().size(), 1u);

    // The next session works; and when its creation fails later, the earlier
    // object gives the display back.
    sessionOf(1);
    EXPECT_EQ(display().flips(), 1);
    rt->faults().failNext("DirectDrawCreate");
    const std::size_t mark = log().size();
    EXPECT_EQ(session(), "ripple: session ended: injected: DirectDrawCreate\n");
    EXPECT_EQ(log().since(mark + 1), kEnditAgain);
    // Once for each failed session, none for the one in between.
    EXPECT_THAT(rt->toldUser(), ElementsAre("The animation could not start: injected: DirectDrawCreate",
                                            "The animation could not start: injected: DirectDrawCreate"));
}

TEST_F(Form1Test, PaintBeforeTheFirstSessionDoesNothingAfterwardsItRunsAFrameStep) {
    form.window().show();
    const std::size_t mark = log().size();
    EXPECT_TRUE(rt->paintWindow("Form1"));
    EXPECT_THAT(log().since(mark), ElementsAre("paint(Form1)"));

    sessionOf(1);
    const std::size_t after = log().size();
    form.Form_Paint(); // bInit stays set: a whole step runs, and fails on the ended session
    EXPECT_EQ(log().count("TestCooperativeLevel", after), 1u);
    EXPECT_EQ(display().flips(), 1);
}

struct PathCase {
    const char* directory;
    const char* path;
};

class Form1PicturePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(Form1PicturePath, JoinsWithThePlatformSeparator) {
    // Mend: the directory and the file name are joined with "/", and a
    // backslash stays an ordinary character of a name.
    EXPECT_EQ(Form1::picturePath(GetParam().directory), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Directories, Form1PicturePath,
                         ::testing::Values(PathCase{"/opt/ripple", "/opt/ripple/backdrop.bmp"},
                                           PathCase{"/opt/ripple/", "/opt/ripple/backdrop.bmp"},
                                           PathCase{"/srv/a\\b", "/srv/a\\b/backdrop.bmp"}));

TEST_F(Form1Test, SessionLoadsThePictureFromTheProgramDirectory) {
    rt->setProgramDirectory("/srv/demo\\x");
    sessionOf(1);
    EXPECT_EQ(log().count("CreateSurfaceFromFile(/srv/demo\\x/backdrop.bmp)"), 1u);
}

} // namespace
} // namespace ripple
