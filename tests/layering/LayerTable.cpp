#include "LayerTable.h"

namespace ripple::layering {

const std::vector<Layer>& layerTable() {
    static const std::vector<Layer> table = {
        // The Qt-free core everything else is written against.
        {.place = "platform/", .holds = "the platform's Qt-free interfaces and records", .buildsOn = {}},
        {.place = "ripple/", .holds = "the ripple engine", .buildsOn = {"platform/"}, .withSubfolders = true},
        {.place = "animation/", .holds = "the animation window", .buildsOn = {"ripple/"}},
        {.place = "chooser/", .holds = "the options window", .buildsOn = {"platform/"}},
        {.place = "app/", .holds = "the program's two windows wired together", .buildsOn = {"animation/", "chooser/"}},
        {.place = "saver/", .holds = "the screen saver's choices", .buildsOn = {"platform/"}},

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

        // The program's start puts the Qt platform under the program.
        {.place = "app/main.cpp",
         .holds = "the program's start",
         .buildsOn = {"app/", "platform/qt/display/"},
         .seesQt = true},
        {.place = "app/hack/", .holds = "the screen saver's start", .buildsOn = {"platform/qt/saver/"}, .seesQt = true},
    };
    return table;
}

const std::vector<std::string_view>& libraryRoots() {
    static const std::vector<std::string_view> roots = {"platform/", "ripple/", "animation/",
                                                        "chooser/",  "saver/",  "app/"};
    return roots;
}

} // namespace ripple::layering
