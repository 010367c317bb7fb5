#pragma once

#include "platform/qt/display/keepawake/KeepAwake.h"

namespace ripple::qt::test {

// Whether the screen is kept awake, and how often it was asked to be.
class KeepAwakeRecord final : public KeepAwake {
public:
    void hold() noexcept override {
        held = true;
        ++holds;
    }
    void release() noexcept override { held = false; }
    bool held = false;
    int holds = 0;
};

} // namespace ripple::qt::test
