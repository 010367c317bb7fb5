#pragma once

// The options window: explains the demonstration, lists the usable display
// modes, starts a full-screen session with the selected one ("GO!") and ends
// the program ("Exit").

#include "chooser/DisplayModeEntry.h"
#include "platform/Runtime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ripple {

class Form2 {
public:
    // Starts a session on the animation window with width, height and depth;
    // does not return while that session's loop runs.
    using StartSession = std::function<void(std::int32_t& width, std::int32_t& height, std::int32_t& depth)>;

    // Every variable of the window.
    struct State {
        std::shared_ptr<DirectX7> dx;
        // Entry i (i >= 1) belongs to row i - 1; entry 0 and those past the last row are zero.
        std::vector<DisplayModeEntry> Modes;
    };

    // Takes the path of a picture file dropped on the window.
    using PictureDropped = std::function<void(const std::string& path)>;

    // Without pictureDropped the window takes no drops.
    Form2(std::shared_ptr<Runtime> runtime, StartSession init, PictureDropped pictureDropped = {});

    static WindowDesign layout();
    static std::string aboutText();

    // The load handler, GetDisplayModes and the button handlers: none has a
    // failure path.
    void Form_Load();
    // Fills List1 with the 8-bit modes from 600x400 to 800x600 and recreates Modes.
    void GetDisplayModes();
    void Command1_Click(); // "GO!"
    void Command2_Click(); // "Exit"

    // The on-screen window, for the program and for tests.
    Window& window() { return *window_; }
    // The window's variables, for tests.
    const State& state() const { return state_; }

private:
    std::shared_ptr<Runtime> runtime_;
    StartSession init_;
    std::shared_ptr<Window> window_;
    State state_;
};

} // namespace ripple
