#pragma once

// The emulated display device: the one screen that the DirectDraw objects of
// the program share. At most one of them holds the screen (the exclusive
// full-screen mode) at a time; the device presents that holder's flipping
// chain, paces its flips, tells it when the screen is lost, and keeps the
// screen awake while the holder's window is active. It makes the root
// objects, which see it only as a ScreenDevice.

#include "platform/MemorySurface.h"
#include "platform/qt/display/CreateEmulatedDisplay.h"
#include "platform/qt/display/ScreenDevice.h"
#include "platform/qt/display/pacing/RefreshSource.h"
#include "platform/qt/display/presenting/PacedFlip.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ripple::qt {

class DisplayExclusiveWindow;

class DisplayDevice final : public EmulatedDisplay,
                            public ScreenDevice,
                            public std::enable_shared_from_this<DisplayDevice> {
public:
    explicit DisplayDevice(DisplayOptions options);
    ~DisplayDevice() override;

    std::shared_ptr<DirectX7> newDirectX7() override;
    void restoreDesktop() noexcept override;

    void takeScreen(ScreenHolder& holder, QWidget* window) override;
    void releaseScreen(ScreenHolder& holder) noexcept override;
    bool holdsScreen(const ScreenHolder& holder) const override;
    bool screenUsable(const ScreenHolder& holder) const override;
    QWidget* exclusiveWindow() const;

    void waitForRefresh() override;
    // The pace flips wait for: the options' source, or the screen's own.
    RefreshSource* refresh() const;
    void present(const ScreenHolder& holder, const std::shared_ptr<MemorySurface>& front, MemorySurface& back,
                 std::int32_t flags) override;
    void show(const ScreenHolder& holder, std::weak_ptr<const MemorySurface> front) override;

private:
    void endExclusiveWindow() noexcept;
    void keepAwake(bool awake) noexcept;
    // Where flips wait: nowhere when unpaced, the options' source, or the
    // screen's own.
    FlipPace flipPace() const;

    DisplayOptions options_;
    // The pace of the screen that the exclusive window covers, made when it
    // takes the screen; it outlives that window's time as the exclusive one.
    std::shared_ptr<RefreshSource> screenRefresh_;
    ScreenHolder* holder_ = nullptr;
    std::unique_ptr<DisplayExclusiveWindow> exclusiveWindow_;
};

} // namespace ripple::qt
