#pragma once

#include "KeepAwakeRecord.h"

#include "platform/DirectDraw.h"
#include "platform/MemorySurface.h"
#include "platform/qt/display/CreateEmulatedDisplay.h"

#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ripple::qt {
class GlStepFaults;
}

namespace ripple::qt::test {

// A refresh that never sleeps and counts how often a flip waited for it and
// handed a frame over.
class CountingRefresh final : public RefreshSource {
public:
    void waitForNextRefresh() override { ++waits; }
    void framePresented() override { ++presents; }
    int waits = 0;
    int presents = 0;
};

// A display with a refresh source and a keeping awake the test controls, one
// DirectDraw object and a top-level window registered under a handle.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Exclusive level on the window, the mode set, the window shown.
    void takeScreen(std::int32_t width = 640, std::int32_t height = 480, std::int32_t bpp = 8);
    // The primary surface with its back buffer.
    void makeChain();
    DDSURFACEDESC2 primaryDesc() const;

    std::shared_ptr<CountingRefresh> refresh = std::make_shared<CountingRefresh>();
    bool paced = true;
    std::shared_ptr<KeepAwakeRecord> keepAwake = std::make_shared<KeepAwakeRecord>();
    // Set before SetUp: steps of OpenGL made to fail.
    std::shared_ptr<const GlStepFaults> glFaults;
    std::shared_ptr<EmulatedDisplay> display;
    std::shared_ptr<DirectDraw7> dd;
    std::unique_ptr<QWidget> window;
    WindowHandle handle = 0;
    SurfacePtr primary;
    SurfacePtr back;
};

// The message of the failure f raises, or "(no failure)".
std::string failureOf(const std::function<void()>& f);

// Every byte of the surface's pixels (rows without padding).
void fill(MemorySurface& s, std::uint8_t value);
std::uint8_t byteAt(DirectDrawSurface7& s, std::int32_t x, std::int32_t y);
void setByte(DirectDrawSurface7& s, std::int32_t x, std::int32_t y, std::uint8_t value);

} // namespace ripple::qt::test
