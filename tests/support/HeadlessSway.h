#pragma once

// A real sway session of a test's own, for the Wayland hosts' tests. Sway
// runs with no seat, no X server and wlroots' CPU renderer, as the session's
// user (nobody when the test runs as root: sway refuses root), on a runtime
// folder of the test's own. Its outputs are windows of a host sway on
// wlroots' headless back end: sway 1.7 cannot turn off or remove an output
// of the headless back end itself, and closing an output's window in the
// host unplugs that output as pulling a cable does. The test's programs run
// as clients of the session (start), and the session is driven as a person
// or a setup would: swaymsg, grim for screenshots, wtype for keys, weston's
// image viewer for an opaque window. When the object goes, both sways and
// everything started here are gone.

#include "tests/support/WaylandSession.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

namespace ripple::test {

struct SwayOutput {
    std::string name; // WL-1, WL-2, ...
    QSize pixels;     // its mode
    QSize logical;    // its size in the layout: the pixels over the scale
    double scale = 1.0;
    bool active = false;
};

class HeadlessSway {
public:
    // The session starts with one output, WL-1, of that many pixels. Waits
    // until both sways answer; failure() says why not.
    explicit HeadlessSway(QSize firstOutput = {1280, 720});
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // Empty once the session answers; otherwise why not, in a line, with
    // the end of sway's log.
    const std::string& failure() const { return failure_; }
    WaylandSession& session() { return session_; }

    // A client of the session: WAYLAND_DISPLAY, SWAYSOCK and the session's
    // environment (see WaylandSession) set, with those changes on top. Its
    // program must be reachable by the session's user (copyForEveryone).
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                        const EnvironmentChanges& changes = {}, Reading reading = Reading::Error);
    Finished run(const std::vector<std::string>& arguments, const EnvironmentChanges& changes = {});

    // A sway command (as swaymsg takes it), carried out in the session:
    // empty when sway did, otherwise why not.
    std::string command(const std::string& command);

    // As sway lists them; empty when it does not answer.
    std::vector<SwayOutput> outputs();
    // A new output of that many pixels: its name; empty when none came.
    std::string createOutput(QSize pixels);
    // Unplugs the output: gone from the session, its wl_output withdrawn.
    // Empty when it went, otherwise why not.
    std::string removeOutput(const std::string& name);
    std::string setMode(const std::string& output, QSize pixels);
    std::string setScale(const std::string& output, double scale);

    // What the output shows, pixel for pixel (grim); a null image when it
    // could not be taken, and grim's word on the test's stderr.
    QImage screenshot(const std::string& output);
    // Presses and releases a key by its XKB name ("Escape", "a"), as a
    // virtual keyboard of the session: empty when it was sent.
    std::string pressKey(const std::string& key);

    // A picture of one colour in the session's home, for the programs and
    // the image viewer to show.
    std::filesystem::path writePicture(const std::string& name, QSize size, QRgb colour);
    // An opaque window showing the picture pixel for pixel, centred
    // (weston-image), mapped and focused by the time this returns: empty
    // then, otherwise why not. A picture larger than its output covers the
    // output once fullscreen. It lives as long as the session.
    std::string showPicture(const std::filesystem::path& picture);
    // Makes the picture's window fill its output, or a tile again.
    std::string setPictureFullscreen(bool fullscreen);
    // Waits until shown holds, asking the viewer again to show its picture
    // pixel for pixel while it does not: a key typed while the viewer is
    // still starting may be lost, and nothing says when it reads keys.
    bool showPixelForPixelUntil(const std::function<bool()>& shown);

private:
    // Starts a sway on that configuration, as a client of the compositor at
    // parentDisplay when there is one: its WAYLAND_DISPLAY, read from the
    // line its configuration's exec writes once it runs; empty when it did
    // not start, and failure_ says why.
    std::string startSway(const std::string& name, const std::string& configuration,
                          const std::optional<std::string>& parentDisplay, const std::string& backend);
    std::string commandOf(const std::filesystem::path& socket, const std::string& command);

    WaylandSession session_;
    std::string failure_;
    std::filesystem::path hostSocket_;
    std::filesystem::path socket_;
    std::string display_;
    std::vector<std::unique_ptr<ChildProcess>> viewers_;
};

} // namespace ripple::test
