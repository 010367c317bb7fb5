#pragma once

// The window toolkit and run-time services the program uses. A Window is the
// on-screen side of a form: the form's own state lives in the form, and the
// on-screen window is built when it is first used, destroyed by unload() and
// built again around the same state by the next use.
//
// Every handler is the outermost frame for failures: a Failure that leaves a
// handler ends the program (one line on stderr, the desktop restored, exit
// status 1) and never comes back out to the code that pumped the event.

#include "platform/DirectDraw.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ripple {

// Layout in twips: 1/1440 inch, 15 twips to a pixel at 96 dots per inch.
struct TwipRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

enum class ControlKind { Label, ListBox, Button };

struct ControlDesign {
    std::string name;
    ControlKind kind = ControlKind::Label;
    TwipRect place;
    std::string caption;    // a label's text or a button's caption
    bool takesFocus = true; // in tab order; the order is that of the controls
};

enum class BorderStyle { None, FixedSingle };

struct WindowDesign {
    std::string name;
    std::string caption;
    BorderStyle border = BorderStyle::FixedSingle;
    bool controlBox = true; // system menu and close button
    bool minButton = true;
    bool maxButton = true;
    std::optional<std::pair<std::int32_t, std::int32_t>> positionTwips; // none: where the platform puts new windows
    std::int32_t clientWidthTwips = 0;
    std::int32_t clientHeightTwips = 0;
    std::vector<ControlDesign> controls;
};

struct WindowEvents {
    std::function<void()> load;                                             // the on-screen window has just been built
    std::function<void()> click;                                            // a click on the window itself
    std::function<void()> paint;                                            // the window needs painting
    std::map<std::string, std::function<void()>, std::less<>> controlClick; // by control name
    // One file dropped on the window (on it or any of its controls), by its
    // path as the file system names it; a window without it takes no drops.
    std::function<void(const std::string& path)> fileDrop;
};

class Window {
public:
    virtual ~Window() = default;

    // Builds the on-screen window, hidden, when it does not exist, running the
    // load handler; does nothing when it exists.
    virtual void load() = 0;
    // The platform handle; builds the window first, hidden, when it does not exist.
    virtual WindowHandle handle() = 0;
    // Shows the window, not modal, building it first when needed.
    virtual void show() = 0;
    // Destroys the on-screen window and its controls; no handler runs.
    virtual void unload() = 0;
    virtual bool exists() const = 0;

    // Control access builds the window first when needed.
    // Label: replaces the whole text; a carriage return (13) starts a new line.
    virtual void setLabelText(std::string_view control, std::string_view text) = 0;
    // List box: appends a row.
    virtual void addListRow(std::string_view control, std::string_view text) = 0;
    // List box: the selected row counted from 0, or -1 when none is selected.
    virtual std::int32_t listIndex(std::string_view control) = 0;
};

class Runtime {
public:
    virtual ~Runtime() = default;

    // A window slot; nothing is on screen until the window is first used.
    virtual std::shared_ptr<Window> createWindow(WindowDesign design, WindowEvents events) = 0;
    // A new display root object.
    virtual std::shared_ptr<DirectX7> createDirectX7() = 0;

    // One pass: runs the handler of every pending event inside the caller, then returns.
    virtual void pumpEvents() = 0;
    // Stops the program at once, whatever is running: restores the desktop,
    // closes every window, exit status 0.
    [[noreturn]] virtual void endProgram() = 0;

    // The directory of the program file.
    virtual std::string programDirectory() = 0;
    // Seconds since midnight, with a fractional part.
    virtual float secondsSinceMidnight() = 0;

    // A message for the user in a small box over the program's window, for
    // what would otherwise go unseen without a terminal. Returns at once and
    // shows nothing while any handler is running: the box comes up from the
    // idle loop, so never inside a session's loop and only once the session's
    // failure path has given the desktop back. A message that comes while an
    // earlier one is still waiting or on screen takes its place.
    virtual void tellUser(std::string_view message) = 0;
};

} // namespace ripple
