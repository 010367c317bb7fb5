#pragma once

// The emulated display device: the one screen that the DirectDraw objects of
// the program share. At most one of them holds the screen (the exclusive
// full-screen mode) at a time; the device presents that holder's flipping
// chain, paces its flips, tells it when the screen is lost, and keeps the
// screen awake while the holder's window is active.

#include "platform/MemorySurface.h"
#include "platform/qt/display/EmulatedDisplay.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ripple::qt {

class DisplayExclusiveWindow;

// A DirectDraw object as the device sees it.
class ScreenHolder {
public:
    virtual ~ScreenHolder() = default;
    // At the full-screen exclusive cooperative level: only then may its
    // flipping chain be presented.
    virtual bool exclusive() const = 0;
    // The screen is no longer usable by the holder: its window was
    // deactivated, or the screen was taken from it. Must not throw.
    virtual void screenLost() noexcept = 0;
};

class DisplayDevice final : public EmulatedDisplay, public std::enable_shared_from_this<DisplayDevice> {
public:
    explicit DisplayDevice(DisplayOptions options);
    ~DisplayDevice() override;

    std::shared_ptr<DirectX7> newDirectX7() override;
    void restoreDesktop() noexcept override;

    // Makes window the exclusive full-screen window of holder, taking the
    // screen from whoever held it.
    void takeScreen(ScreenHolder& holder, QWidget* window);
    // Gives the desktop back if holder holds the screen; tells it the screen is lost.
    void releaseScreen(ScreenHolder& holder) noexcept;
    bool holdsScreen(const ScreenHolder& holder) const;
    // Holds it, and its window is active.
    bool screenUsable(const ScreenHolder& holder) const;
    QWidget* exclusiveWindow() const;

    // Waits for the next refresh when flips are paced, unless the presenter
    // paces them itself.
    void waitForRefresh();
    // The pace flips wait for: the options' source, or the screen's own.
    RefreshSource* refresh() const;
    // Flips holder's chain, front (the primary) and back: raises when the
    // chain may not be shown now, waits for the refresh as flags ask
    // (DDFLIP_WAIT), then exchanges the two pages and shows the new front.
    void present(const ScreenHolder& holder, const std::shared_ptr<MemorySurface>& front, MemorySurface& back,
                 std::int32_t flags);
    // From the next paint on, the screen shows front (a new chain's primary).
    void show(const ScreenHolder& holder, std::weak_ptr<const MemorySurface> front);

private:
    void endExclusiveWindow() noexcept;
    void keepAwake(bool awake) noexcept;
    // The presenter's swap waits for the display (or is being timed).
    bool presenterPacesFlips() const;

    DisplayOptions options_;
    // The pace of the screen that the exclusive window covers, made when it
    // takes the screen; it outlives that window's time as the exclusive one.
    std::shared_ptr<RefreshSource> screenRefresh_;
    ScreenHolder* holder_ = nullptr;
    std::unique_ptr<DisplayExclusiveWindow> exclusiveWindow_;
};

} // namespace ripple::qt
