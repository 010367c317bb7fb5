/*
 * Holds the two lists the layering checks go by: the rows, each with what stands directly below
 * its place, and the roots whose files are looked up in those rows. Both are built once and handed
 * out by reference, so the checks share one set of rows. Indirect use is not written out but
 * follows from row to row, as app/main.cpp reaches platform/qt/windows/ through
 * platform/qt/display/ and platform/qt/display/keepawake/. The two lists have to grow together,
 * since a row's files are checked only where a root leads to them.
 */
#include "LayerTable.h"

namespace ripple::layering {

// Rows may stand in any order: a row naming a file or a pair is taken at once, and among folder
// rows the longest place that fits wins. So app/CommandLine.cpp falls to app/CommandLine, although
// app/ stands earlier. A folder row covers just the files directly in it unless withSubfolders is
// set, as it is for ripple/ alone; a new folder under platform/ therefore needs a row of its own,
// or its files are in no row.
const std::vector<Layer>& layerTable() {
    // Each buildsOn entry must repeat the place of another row letter for letter, with a folder's
    // closing slash, since rows are found by equal text. An entry that matches no row permits
    // nothing, and tableFaults() names it. The entries may not lead in a circle. seesQt is set on
    // each row for itself; here no row without it builds on a row that has it. The designated
    // initializers must keep the order of Layer's fields.
    static const std::vector<Layer> table = {
        // The Qt-free core everything else is written against.
        {.place = "platform/", .holds = "the platform's Qt-free interfaces and records", .buildsOn = {}},
        {.place = "ripple/", .holds = "the ripple engine", .buildsOn = {"platform/"}, .withSubfolders = true},
        {.place = "animation/PictureChoice", .holds = "which picture a session shows", .buildsOn = {}},
        {.place = "animation/", .holds = "the animation window", .buildsOn = {"ripple/", "animation/PictureChoice"}},
        {.place = "chooser/", .holds = "the options window", .buildsOn = {"platform/"}},
        {.place = "app/", .holds = "the program's two windows wired together", .buildsOn = {"animation/", "chooser/"}},
        {.place = "app/CommandLine", .holds = "the program's command line", .buildsOn = {"saver/", "platform/"}},
        {.place = "saver/SaverOptionNames", .holds = "the screen saver's option names", .buildsOn = {}},
        {.place = "saver/", .holds = "the screen saver's choices", .buildsOn = {"platform/", "saver/SaverOptionNames"}},

        // The Wayland client side of the wallpaper and the screen saver.
        {.place = "platform/wayland/",
         .holds = "the layer shell's outputs, surfaces, buffers and seat",
         .buildsOn = {"platform/"}},

        // Qt's side of the platform.
        {.place = "platform/qt/windows/",
         .holds = "the run-time services and windows on Qt",
         .buildsOn = {"platform/"},
         .seesQt = true},
        {.place = "platform/qt/bitmap/", .holds = "the picture loader", .buildsOn = {"platform/"}, .seesQt = true},
        {.place = "platform/qt/xcb/", .holds = "XCB's replies held", .buildsOn = {}},
        {.place = "platform/qt/display/keepawake/",
         .holds = "keeping the screen awake",
         .buildsOn = {"platform/qt/xcb/", "platform/qt/windows/"},
         .seesQt = true},
        {.place = "platform/qt/display/pacing/", .holds = "the pace of the flips", .buildsOn = {}, .seesQt = true},
        {.place = "platform/qt/display/presenting/",
         .holds = "the presenters",
         .buildsOn = {"platform/", "platform/qt/display/pacing/", "platform/qt/windows/"},
         .seesQt = true},
        {.place = "platform/qt/display/screen/",
         .holds = "the session's exclusive window and screen",
         .buildsOn = {"platform/qt/display/presenting/"},
         .seesQt = true},
        {.place = "platform/qt/display/",
         .holds = "the emulated display device",
         .buildsOn = {"platform/qt/display/screen/", "platform/qt/display/keepawake/", "platform/qt/bitmap/"},
         .seesQt = true},

        {.place = "platform/qt/saver/",
         .holds = "the screen saver in the daemon's window",
         .buildsOn = {"saver/", "animation/", "platform/qt/display/presenting/", "platform/qt/bitmap/",
                      "platform/qt/xcb/"},
         .seesQt = true},

        {.place = "platform/qt/layershell/",
         .holds = "the wallpaper and the screen saver on the layer shell",
         .buildsOn = {"platform/wayland/", "platform/qt/saver/"},
         .seesQt = true},

        // The program's start puts the Qt platform under the program.
        {.place = "app/main.cpp",
         .holds = "the program's start",
         .buildsOn = {"app/", "app/CommandLine", "app/background/", "platform/qt/display/"},
         .seesQt = true},
        {.place = "app/background/",
         .holds = "the start of the wallpaper and the screen saver on every output",
         .buildsOn = {"app/", "saver/", "platform/qt/layershell/"},
         .seesQt = true},
        {.place = "app/screensaver/",
         .holds = "the screen saver's start",
         .buildsOn = {"platform/qt/saver/"},
         .seesQt = true},

        // The exporter, and its start beside the program's.
        {.place = "exporter/",
         .holds = "the exporter",
         .buildsOn = {"ripple/", "platform/qt/display/presenting/"},
         .seesQt = true},
        {.place = "app/render/",
         .holds = "the exporter's start",
         .buildsOn = {"exporter/", "animation/", "platform/qt/bitmap/"},
         .seesQt = true},

        // The tools: the painters the build runs, a manual look at the display.
        {.place = "tools/painters/backdrop/RgbCanvas",
         .holds = "the canvas the backdrop is painted on",
         .buildsOn = {"platform/"}},
        {.place = "tools/painters/backdrop/BackdropScene",
         .holds = "the backdrop's scene",
         .buildsOn = {"tools/painters/backdrop/RgbCanvas"}},
        {.place = "tools/painters/backdrop/MakeBackdrop.cpp",
         .holds = "the backdrop's painter",
         .buildsOn = {"tools/painters/backdrop/BackdropScene"}},
        {.place = "tools/painters/icon/", .holds = "the icon's painter", .buildsOn = {"platform/"}, .seesQt = true},
        {.place = "tools/display-check/",
         .holds = "a manual look at the emulated display",
         .buildsOn = {"platform/qt/display/"},
         .seesQt = true},
        {.place = "tools/measuring/video-bench/",
         .holds = "the video benchmark's picture and measure",
         .buildsOn = {"exporter/"},
         .seesQt = true},
        {.place = "tools/measuring/row-changes/",
         .holds = "the count of a session's unchanged rows",
         .buildsOn = {"animation/", "platform/qt/bitmap/", "platform/qt/windows/"},
         .seesQt = true},

        // Measuring: the benchmarks and the long session run.
        {.place = "bench/",
         .holds = "the benchmarks",
         .buildsOn = {"ripple/", "platform/qt/display/presenting/"},
         .seesQt = true},
        {.place = "bench/soak/",
         .holds = "the long session run",
         .buildsOn = {"animation/", "platform/qt/display/"},
         .seesQt = true},

        // The fuzzer, which feeds the loader; and the maker of its seeds,
        // which writes them with the picture writers of the loader's tests,
        // so that the seeds are the variants those tests check.
        {.place = "fuzz/", .holds = "the loader's fuzzer", .buildsOn = {"platform/qt/bitmap/"}, .seesQt = true},
        {.place = "fuzz/make_bitmap_seeds.cpp",
         .holds = "the fuzzer's seed maker",
         .buildsOn = {"tests/loader/BmpPixelRows", "tests/loader/GifEncoder"},
         .seesQt = true},
        {.place = "tests/loader/BmpPixelRows", .holds = "the test pictures' BMP pixel rows", .buildsOn = {}},
        {.place = "tests/loader/BmpFixture", .holds = "the test pictures' BMP files", .buildsOn = {"platform/"}},
        {.place = "tests/loader/GifEncoder",
         .holds = "the test pictures' GIF files",
         .buildsOn = {"tests/loader/BmpFixture"}},
    };
    // The same rows go out on each call, so a pointer to one stays good and can be compared by
    // address; with copies, the lookup's test for the same layer would fail.
    return table;
}

// A root is not a layer: platform/ here takes in the whole folder with platform/qt/ and
// platform/wayland/, while the row platform/ holds only the files directly in it.
const std::vector<std::string_view>& libraryRoots() {
    // No root lies inside another. A row under a new top folder needs its root here as well, or
    // the test that looks for a file in each row finds none. The entries under tests/loader/
    // repeat the places of their rows; tests/ itself is not a root, since its other files are in
    // no row.
    static const std::vector<std::string_view> roots = {
        "platform/", "ripple/", "animation/", "chooser/", "saver/", "exporter/", "app/", "tools/", "bench/", "fuzz/",
        // The picture writers the seed maker shares with the loader's tests.
        "tests/loader/BmpPixelRows", "tests/loader/BmpFixture", "tests/loader/GifEncoder"};
    return roots;
}

} // namespace ripple::layering
