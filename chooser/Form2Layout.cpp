#include "chooser/Form2.h"

namespace ripple {

WindowSpec Form2::layout() {
    WindowSpec design;
    design.name = "Form2";
    design.caption = "Ripple Options";
    design.border = BorderStyle::FixedSingle;
    design.controlBox = false;
    design.minButton = false;
    design.maxButton = false;
    design.clientWidthTwips = 4680;
    design.clientHeightTwips = 3030;
    // The order of the focusable controls is the tab order.
    design.controls = {
        {"Label1", ControlKind::Label, {60, 60, 4575, 1155}, "", false},
        {"List1", ControlKind::ListBox, {60, 1260, 4575, 1230}, "", true},
        {"Command1", ControlKind::Button, {60, 2520, 2235, 495}, "GO!", true},
        {"Command2", ControlKind::Button, {2400, 2520, 2235, 495}, "Exit", true},
    };
    return design;
}

std::string Form2::aboutText() {
    // Lines are joined by a carriage return alone, and the last has none after it.
    const char* const lines[] = {
        "Direct memory access to display surfaces",
        "Wave tables and frame loop: Ripple developers",
        "Emulated display on Qt: Ripple developers",
        "Backdrop picture: drawn by our own code",
        "Choose the lowest resolution and the lowest colour depth for the fastest results",
    };
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) text += '\r';
        text += line;
    }
    return text;
}

} // namespace ripple
