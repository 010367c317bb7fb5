// The includes of the code and the links of the CMake targets against the
// layering table, on the source tree and its build itself; and both checks
// on made-up files and targets, so that a quiet tree means the checks looked.

#include "BuildTargets.h"
#include "IncludeCheck.h"
#include "LayerLookup.h"
#include "LayerTable.h"
#include "LinkCheck.h"

#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ripple::layering {
namespace {

// Both paths are fixed by macros when the test is compiled, so the checks run on one given tree
// and one given build.
const std::filesystem::path kSourceDir = RIPPLE_SOURCE_DIR;
const std::filesystem::path kBuildTargets = RIPPLE_BUILD_TARGETS;

// Whether a row's place is in the tree: a folder or file, or a header or
// source by their common name.
bool inTheTree(std::string_view place) {
    // The endings are added to the whole place: app/CommandLine is tried as it stands, then as
    // app/CommandLine.h and app/CommandLine.cpp. A missing folder finds nothing by mistake, as
    // bench/ is tried as bench/.h, inside itself.
    const std::filesystem::path path = kSourceDir / place;
    return std::filesystem::exists(path) || std::filesystem::exists(path.string() + ".h") ||
           std::filesystem::exists(path.string() + ".cpp");
}

// The other tests lean on this one. A misspelt place in buildsOn matches no row, and mayInclude()
// passes over it without a word, so elsewhere it would show only as a refused include or link.
// Here it is named.
TEST(Layering, TheTableIsALayering) {
    for (const std::string& fault : tableFaults()) ADD_FAILURE() << fault;
}

// A row can go stale in two ways: its place is gone from the tree, or it is there while other rows
// take all its files. Files in platform/qt/display/pacing/ fall to that row, for instance, so
// platform/qt/display/ needs a .h or .cpp directly in it.
TEST(Layering, EveryRowIsAPlaceOfTheTreeWithSourceFiles) {
    const std::vector<std::string> files = libraryFiles(kSourceDir);
    for (const Layer& layer : layerTable()) {
        EXPECT_TRUE(inTheTree(layer.place)) << layer.place << " is not in " << kSourceDir;
        // The address tells whether layerHolding() picked this very row, which works because
        // layerTable() hands out the same vector each time.
        const bool holdsOne =
            std::ranges::any_of(files, [&](const std::string& f) { return layerHolding(f) == &layer; });
        EXPECT_TRUE(holdsOne) << layer.place << " holds no .h or .cpp file";
    }
}

// Each file goes to checkFile() under its path in the tree, because its layer is looked up by that
// path and not by the full one.
TEST(Layering, EveryIncludeOfTheLibrariesStandsBelowTheFileThatMakesIt) {
    for (const std::string& file : libraryFiles(kSourceDir)) {
        std::ifstream text(kSourceDir / file);
        // A stream that failed to open yields no lines and could pass for a file without includes,
        // so the test stops here instead.
        ASSERT_TRUE(text) << "cannot read " << file;
        for (const Violation& v : checkFile(file, text)) ADD_FAILURE() << describe(v);
    }
}

// The steps depend on each other: read the list, make sure it is this tree's, then judge the
// links. An empty list would otherwise give checkLinks() nothing to object to.
TEST(Layering, EveryTargetLinksOnlyWhatStandsBelowIt) {
    std::vector<BuildTarget> targets;
    try {
        targets = readBuildTargets(kBuildTargets);
    } catch (const Failure& failure) {
        // FAIL() leaves the test, so the checks below do not run on a list that could not be read.
        FAIL() << failure.what();
    }
    // The list is of this build: it knows the targets of the tree.
    for (const char* known : {"ripple_engine", "ripple", "ripple-render", "layering_tests"})
        EXPECT_TRUE(std::ranges::any_of(targets, [&](const BuildTarget& t) { return t.name == known; })) << known;
    // The list goes in whole, because a link to a bundle such as ripple_platform_qt is judged by
    // what the bundle links, and that stands in the bundle's own entry.
    for (const std::string& fault : checkLinks(targets)) ADD_FAILURE() << fault;
}

// One made-up file: its path decides the layer and its text holds the includes, so nothing need
// exist on disk. The cases are judged by the real table, and a changed row can change what they
// should expect.
struct Case {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    const char* path;
    const char* text;
    // What the one violation found says, from its start; null: none is.
    const char* violation;
    // GoogleTest finds this by argument-dependent lookup when it prints the parameter of a test;
    // without it the struct would appear as raw bytes.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class LayeringCheck : public ::testing::TestWithParam<Case> {};

TEST_P(LayeringCheck, FindsWhatRunsAgainstTheTableByFileAndLine) {
    std::istringstream text(GetParam().text);
    const std::vector<Violation> found = checkFile(GetParam().path, text);
    if (GetParam().violation == nullptr) {
        for (const Violation& v : found) ADD_FAILURE() << describe(v);
        return;
    }
    // Has to be an ASSERT, since found[0] would read past the end of an empty result. The exact
    // count also catches a permitted include reported along with the forbidden one.
    ASSERT_EQ(found.size(), 1u);
    // Only the start is compared, so a case may leave off the rest of the message, as those ending
    // in ": includes" do.
    EXPECT_TRUE(describe(found[0]).starts_with(GetParam().violation)) << describe(found[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LayeringCheck,
    ::testing::Values(
        Case{"WindowsIncludingTheDevice", "platform/qt/windows/QtRuntime.h",
             "#pragma once\n\n#include \"platform/Runtime.h\"\n#include \"platform/qt/display/DisplayDevice.h\"\n",
             "platform/qt/windows/QtRuntime.h:4: includes \"platform/qt/display/DisplayDevice.h\" of "
             "platform/qt/display/"},
        Case{"WindowsIncludingTheLoader", "platform/qt/windows/QtWindow.cpp",
             "#include \"platform/qt/bitmap/BitmapLoader.h\"\n",
             "platform/qt/windows/QtWindow.cpp:1: includes \"platform/qt/bitmap/BitmapLoader.h\""},
        Case{"TheEngineIncludingQt", "ripple/Capture.cpp", "#include \"ripple/Capture.h\"\n\n#include <QImage>\n",
             "ripple/Capture.cpp:3: includes <QImage>, but ripple/"},
        Case{"TheEngineIncludingQtsPlatformHeaders", "ripple/detail/PixelPath.cpp",
             "#include <qpa/qplatformnativeinterface.h>\n", "ripple/detail/PixelPath.cpp:1: includes <qpa/"},
        Case{"TheAnimationIncludingTheQtPlatform", "animation/Form1.cpp",
             "#include \"platform/qt/windows/QtRuntime.h\"\n", "animation/Form1.cpp:1: includes"},
        Case{"TheOptionsWindowIncludingTheEngine", "chooser/Form2.cpp", "#include \"ripple/RippleUnit.h\"\n",
             "chooser/Form2.cpp:1: includes \"ripple/RippleUnit.h\""},
        Case{"PacingIncludingAPresenter", "platform/qt/display/pacing/SwapPacing.cpp",
             "  #  include \"platform/qt/display/presenting/GlPresenter.h\"\n",
             "platform/qt/display/pacing/SwapPacing.cpp:1: includes"},
        Case{"APresenterIncludingTheScreen", "platform/qt/display/presenting/PresenterChoice.cpp",
             "#include \"platform/qt/display/screen/SessionScreen.h\"\n",
             "platform/qt/display/presenting/PresenterChoice.cpp:1: includes"},
        Case{"ASubfolderIncludingTheDevice", "platform/qt/display/screen/SessionScreen.cpp",
             "#include \"platform/qt/display/QtDirectDraw.h\"\n",
             "platform/qt/display/screen/SessionScreen.cpp:1: includes"},
        Case{"TheCoreIncludingQtsPlatform", "platform/MemorySurface.h",
             "#include \"platform/qt/display/presenting/FrameScaler.h\"\n", "platform/MemorySurface.h:1: includes"},
        Case{"TheProgramIncludingTheQtPlatform", "app/Program.cpp",
             "#include \"platform/qt/display/CreateEmulatedDisplay.h\"\n", "app/Program.cpp:1: includes"},
        Case{"ALibraryIncludingATestHeader", "animation/Form1.cpp", "#include \"tests/double/FakeDisplay.h\"\n",
             "animation/Form1.cpp:1: includes \"tests/double/FakeDisplay.h\", which no library holds"},
        Case{"AHeaderNamedFromItsOwnFolder", "chooser/Form2.cpp", "#include \"Form2.h\"\n",
             "chooser/Form2.cpp:1: includes \"Form2.h\", which no library holds"},
        Case{"AFolderWithoutARow", "platform/qt/sound/Beep.cpp", "#include \"platform/Failure.h\"\n",
             "platform/qt/sound/Beep.cpp:0: is in no row"},
        Case{"TheDeviceIncludingItsSubfoldersAndWhatTheyStandOn", "platform/qt/display/DisplayDevice.cpp",
             "#include \"platform/qt/display/DisplayDevice.h\"\n#include \"platform/Failure.h\"\n"
             "#include \"platform/qt/display/keepawake/DesktopKeepAwake.h\"\n"
             "#include \"platform/qt/display/pacing/ScreenRefresh.h\"\n"
             "#include \"platform/qt/display/screen/DisplayExclusiveWindow.h\"\n"
             "#include \"platform/qt/windows/WindowRegistry.h\"\n#include <QCoreApplication>\n",
             nullptr},
        Case{"TheScreenIncludingWhatThePresentersStandOn", "platform/qt/display/screen/DisplayExclusiveWindow.cpp",
             "#include \"platform/qt/windows/ClickRequestTarget.h\"\n"
             "#include \"platform/qt/display/pacing/RefreshSource.h\"\n",
             nullptr},
        Case{"TheProgramsStartPuttingQtUnderTheProgram", "app/main.cpp",
             "#include \"app/Program.h\"\n#include \"platform/qt/windows/QtRuntime.h\"\n", nullptr},
        Case{"TheEngineInASubfolderWithStandardHeaders", "ripple/detail/PixelPath.cpp",
             "#include \"ripple/detail/PixelPath.h\"\n#include \"platform/Checked.h\"\n#include <queue>\n"
             "// #include \"platform/qt/windows/QtRuntime.h\"\n",
             nullptr},
        Case{"TheFuzzerIncludingTheLoadersTestPictures", "fuzz/bitmap_fuzzer.cpp",
             "#include \"platform/qt/bitmap/BitmapLoaderDetail.h\"\n#include \"tests/loader/GifEncoder.h\"\n",
             "fuzz/bitmap_fuzzer.cpp:2: includes \"tests/loader/GifEncoder.h\" of tests/loader/GifEncoder"},
        Case{"TheSeedMakerWritingWithTheLoadersTestPictures", "fuzz/make_bitmap_seeds.cpp",
             "#include \"tests/loader/BmpFixture.h\"\n#include \"tests/loader/GifEncoder.h\"\n#include <QImage>\n",
             nullptr},
        Case{"TheSeedMakerIncludingALoaderTest", "fuzz/make_bitmap_seeds.cpp",
             "#include \"tests/loader/LoaderTestSupport.h\"\n",
             "fuzz/make_bitmap_seeds.cpp:1: includes \"tests/loader/LoaderTestSupport.h\", which no library holds"},
        Case{"TheCommandLineIncludingTheProgramBesideIt", "app/CommandLine.cpp", "#include \"app/Program.h\"\n",
             "app/CommandLine.cpp:1: includes \"app/Program.h\" of app/"},
        Case{"TheBackdropsPainterIncludingTheExporter", "tools/painters/backdrop/MakeBackdrop.cpp",
             "#include \"tools/painters/backdrop/BackdropScene.h\"\n#include \"exporter/RenderOptions.h\"\n",
             "tools/painters/backdrop/MakeBackdrop.cpp:2: includes \"exporter/RenderOptions.h\" of exporter/"},
        Case{"TheBenchmarksIncludingTheDevice", "bench/Present.cpp",
             "#include \"platform/qt/display/DisplayDevice.h\"\n", "bench/Present.cpp:1: includes"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Made-up targets, as the build's list gives them.
BuildTarget target(std::string name, std::vector<std::string> sources, std::vector<std::string> links = {}) {
    // The folder is the first source's path up to and with its last slash:
    // platform/qt/display/DisplayDevice.cpp gives platform/qt/display/. Without a slash, npos + 1
    // wraps to 0 and the folder is empty.
    const std::string folder = sources.empty() ? "" : sources.front().substr(0, sources.front().rfind('/') + 1);
    // The folder is worked out beforehand, while sources is still whole; here its contents are
    // moved into the target.
    return {.name = std::move(name),
            .folder = folder,
            .sources = std::move(sources),
            .bundle = false,
            .links = std::move(links)};
}

// One made-up build. checkLinks() is given just these targets, so a library whose layer matters to
// a case has to be in its list.
struct LinkCase {
    const char* name;
    std::vector<BuildTarget> targets;
    // What the one fault found says, from its start; null: none is.
    const char* fault;
    friend void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }
};

class LinkCheckOnMadeUpTargets : public ::testing::TestWithParam<LinkCase> {};

// A case yields one fault at most, so its build has to be right in all else. This shows where a
// fault is told: if the animation were blamed too for the Qt link of the engine under it, the
// count would be two and the case would fail.
TEST_P(LinkCheckOnMadeUpTargets, FindsTheTargetAndItsLink) {
    const std::vector<std::string> found = checkLinks(GetParam().targets);
    if (GetParam().fault == nullptr) {
        for (const std::string& fault : found) ADD_FAILURE() << fault;
        return;
    }
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_TRUE(found[0].starts_with(GetParam().fault)) << found[0];
}

// These constants stand above the cases that copy them, as globals of one source file are
// initialised from top to bottom. The layer of this one comes from its source and is platform/.
const BuildTarget kCore = target("ripple_platform_core", {"platform/Checked.cpp"});
// A case that gives ripple_engine other links leaves this one out and makes its own, so that the
// name stands once in its list.
const BuildTarget kEngine = target("ripple_engine", {"ripple/Capture.cpp"}, {"ripple_platform_core"});
const BuildTarget kAnimation = target("ripple_animation", {"animation/Form1.cpp"}, {"ripple_engine"});
const BuildTarget kDisplay = target("ripple_platform_qt_display", {"platform/qt/display/DisplayDevice.cpp"});
// Written out because it has no sources to take a folder from. Its folder platform/qt/ is in no
// row, so it counts by what it links: that is platform/qt/display/, which app/ does not reach,
// while app/main.cpp builds on it directly.
const BuildTarget kWholePlatform = {.name = "ripple_platform_qt",
                                    .folder = "platform/qt/",
                                    .sources = {},
                                    .bundle = true,
                                    .links = {"ripple_platform_qt_display"}};

// The rows chooser/ and ripple/ both build on platform/ but not on each other, so a target made
// from both has no top layer. The seed maker has one: fuzz/make_bitmap_seeds.cpp reaches
// GifEncoder, that reaches BmpFixture, and BmpFixture reaches platform/, which also allows the
// link to ripple_platform_core. loader_tests shares those picture writers, but all its sources lie
// under tests/ and GifStructureTest.cpp is in no row, so it counts as a test and its links are not
// held to the table.
INSTANTIATE_TEST_SUITE_P(
    Targets, LinkCheckOnMadeUpTargets,
    ::testing::Values(
        LinkCase{"TheEngineLinkingTheAnimation",
                 {kCore, kAnimation,
                  target("ripple_engine", {"ripple/Capture.cpp"}, {"ripple_platform_core", "ripple_animation"})},
                 "ripple_engine in ripple/ (the ripple engine) links ripple_animation of animation/ (the animation "
                 "window), which does not stand below it"},
        LinkCase{"TheEngineLinkingQtWidgets",
                 {kCore, target("ripple_engine", {"ripple/Capture.cpp", "ripple/detail/PixelPath.cpp"},
                                {"ripple_platform_core", "Qt6::Widgets"})},
                 "ripple_engine in ripple/ (the ripple engine) links Qt6::Widgets, but ripple/ never sees Qt"},
        // What links the engine does not answer for the engine's links.
        LinkCase{"QtIsToldAtTheTargetThatLinksIt",
                 {kAnimation, target("ripple_engine", {"ripple/Capture.cpp"}, {"Qt6::Widgets"})},
                 "ripple_engine in ripple/"},
        LinkCase{"AnUpwardLinkIsToldAtTheTargetThatMakesIt",
                 {kAnimation, target("ripple_engine", {"ripple/Capture.cpp"}, {"ripple_animation"}),
                  target("ripple-render", {"app/render/main.cpp"}, {"ripple_engine"})},
                 "ripple_engine in ripple/"},
        LinkCase{"TheAnimationLinkingTheTestDouble",
                 {target("ripple_test_double", {"tests/double/FakeDisplay.cpp"}),
                  target("ripple_animation", {"animation/Form1.cpp"}, {"ripple_test_double"})},
                 "ripple_animation in animation/ (the animation window) links ripple_test_double, a library of the "
                 "tests, which no layer holds"},
        // Qt's resources, built from generated files, stand where their CMakeLists.txt does.
        LinkCase{"TheOptionsWindowLinkingTheWindowsResources",
                 {{.name = "ripple_platform_qt_windows_resources_1",
                   .folder = "platform/qt/windows/",
                   .sources = {},
                   .bundle = false,
                   .links = {"Qt6::Core"}},
                  target("ripple_chooser", {"chooser/Form2.cpp"}, {"ripple_platform_qt_windows_resources_1"})},
                 "ripple_chooser in chooser/ (the options window) links ripple_platform_qt_windows_resources_1 of "
                 "platform/qt/windows/"},
        LinkCase{"TheProgramLinkingTheWholePlatform",
                 {kDisplay, kWholePlatform, target("ripple_program", {"app/Program.cpp"}, {"ripple_platform_qt"})},
                 "ripple_program in app/ (the program's two windows wired together) links ripple_platform_qt_display "
                 "(through ripple_platform_qt) of platform/qt/display/"},
        LinkCase{"ATargetOfTwoPlacesNeitherAboveTheOther",
                 {target("mixed", {"chooser/Form2.cpp", "ripple/Capture.cpp"})},
                 "mixed stands in no layer: its sources stand in "},
        LinkCase{"ATargetWithASourceInNoRow",
                 {target("beep", {"platform/qt/sound/Beep.cpp"})},
                 "beep stands in no layer: its source platform/qt/sound/Beep.cpp is in no row"},
        // Built from sources of a layer and of layers below it, it stands in the top one.
        LinkCase{
            "TheSeedMakerBuiltWithTheLoadersTestPictures",
            {kCore, target("make_bitmap_seeds",
                           {"fuzz/make_bitmap_seeds.cpp", "tests/loader/BmpFixture.cpp", "tests/loader/GifEncoder.cpp"},
                           {"ripple_platform_core", "Qt6::Gui"})},
            nullptr},
        LinkCase{"ATestBuiltWithTheLoadersTestPictures",
                 {kCore, target("loader_tests", {"tests/loader/GifEncoder.cpp", "tests/loader/GifStructureTest.cpp"},
                                {"ripple_platform_core", "Qt6::Gui"})},
                 nullptr},
        // The sanitizers' suppressions are built into the screen saver: it stays the screen saver.
        LinkCase{
            "AProgramBuiltWithATestsFileLinkingTheTestDouble",
            {target("ripple_test_double", {"tests/double/FakeDisplay.cpp"}),
             target("ripple-hack", {"app/screensaver/main.cpp", "tests/LeakSuppressions.cpp"}, {"ripple_test_double"})},
            "ripple-hack in app/screensaver/ (the screen saver's start) links ripple_test_double, a library of the "
            "tests"},
        LinkCase{"TestsLinkWhatTheyNeed",
                 {kCore, kEngine, kAnimation,
                  target("display_tests", {"tests/display/FlipChainTest.cpp"},
                         {"ripple_animation", "ripple_platform_core", "Qt6::Widgets", "GTest::gtest"})},
                 nullptr},
        LinkCase{"TheProgramsStartPuttingQtUnderTheProgram",
                 {kCore, kDisplay, kWholePlatform, target("ripple_command_line", {"app/CommandLine.cpp"}),
                  target("ripple_program", {"app/Program.cpp"}),
                  target("ripple", {"app/main.cpp"},
                         {"ripple_program", "ripple_command_line", "ripple_platform_qt", "Qt6::Widgets"})},
                 nullptr}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

// The list as the build writes it: the link items as target_link_libraries
// names them, with what CMake adds to them.
TEST(BuildTargets, ReadTheLinksAsTheyWereMade) {
    // Each line is a record with tabs between its fields, and the second field names the target it
    // belongs to. A target line adds the kind and the folder, a source line a path, a link line
    // one item.
    std::istringstream text("target\tripple_platform_qt_display\tSTATIC_LIBRARY\tplatform/qt/display\n"
                            "source\tripple_platform_qt_display\tplatform/qt/display/DisplayDevice.cpp\n"
                            "link\tripple_platform_qt_display\tQt6::Widgets\n"
                            "link\tripple_platform_qt_display\t$<LINK_ONLY:ripple_platform_qt_bitmap>\n"
                            "link\tripple_platform_qt_display\tripple_platform_core::@(0x5581e2a0)\n"
                            "link\tripple_platform_qt_display\t$<$<BOOL:ON>:$<TARGET_OBJECTS:resources>>\n"
                            "link\tripple_platform_qt_display\tQt6::Widgets\n"
                            "target\tripple_platform_qt\tINTERFACE_LIBRARY\tplatform/qt\n"
                            "target\tripple\tEXECUTABLE\t\n");
    const std::vector<BuildTarget> targets = parseBuildTargets(text);
    // The checks below index up to targets[2], so a wrong count must end the test here.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].name, "ripple_platform_qt_display");
    // The closing slash is added in parsing; the places of folder rows end in one too.
    EXPECT_EQ(targets[0].folder, "platform/qt/display/");
    EXPECT_EQ(targets[0].sources, std::vector<std::string>{"platform/qt/display/DisplayDevice.cpp"});
    // Five link lines come down to three: $<LINK_ONLY:...> is unwrapped, the ::@(...) ending is
    // cut off, the expression with TARGET_OBJECTS is dropped and the second Qt6::Widgets is not
    // repeated. The order of first mention is kept. The parentheses around the expected vector
    // keep its commas from splitting the macro's arguments.
    EXPECT_EQ(targets[0].links,
              (std::vector<std::string>{"Qt6::Widgets", "ripple_platform_qt_bitmap", "ripple_platform_core"}));
    EXPECT_FALSE(targets[0].bundle);
    EXPECT_TRUE(targets[1].bundle);
    // An empty folder stays empty and does not become a lone slash.
    EXPECT_EQ(targets[2].folder, "");
    // No target line comes before this link, so there is nothing to attach it to, and the parser
    // must throw and not skip it.
    std::istringstream broken("link\tripple\tripple_program\n");
    EXPECT_THROW(parseBuildTargets(broken), Failure);
}

} // namespace
} // namespace ripple::layering
