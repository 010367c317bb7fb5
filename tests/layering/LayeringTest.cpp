// The libraries' includes against the layering table, on the source tree
// itself; and the check on made-up files, so that a quiet tree means the
// check looked.

#include "IncludeCheck.h"
#include "LayerTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ripple::layering {
namespace {

const std::filesystem::path kSourceDir = RIPPLE_SOURCE_DIR;

TEST(Layering, TheTableIsALayering) {
    for (const std::string& fault : tableFaults()) ADD_FAILURE() << fault;
}

TEST(Layering, EveryRowIsAPlaceOfTheTreeWithSourceFiles) {
    const std::vector<std::string> files = libraryFiles(kSourceDir);
    for (const Layer& layer : layerTable()) {
        EXPECT_TRUE(std::filesystem::exists(kSourceDir / layer.place)) << layer.place << " is not in " << kSourceDir;
        const bool holdsOne =
            std::ranges::any_of(files, [&](const std::string& f) { return layerHolding(f) == &layer; });
        EXPECT_TRUE(holdsOne) << layer.place << " holds no .h or .cpp file";
    }
}

TEST(Layering, EveryIncludeOfTheLibrariesStandsBelowTheFileThatMakesIt) {
    for (const std::string& file : libraryFiles(kSourceDir)) {
        std::ifstream text(kSourceDir / file);
        ASSERT_TRUE(text) << "cannot read " << file;
        for (const Violation& v : checkFile(file, text)) ADD_FAILURE() << describe(v);
    }
}

struct Case {
    const char* name;
    const char* path;
    const char* text;
    // What the one violation found says, from its start; null: none is.
    const char* violation;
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
    ASSERT_EQ(found.size(), 1u);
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
             nullptr}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple::layering
