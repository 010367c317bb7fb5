#pragma once

// The display device as its DirectDraw objects and their flipping chains see
// it: the one screen they share, held by at most one of them at a time. The
// device that makes them implements it (DisplayDevice), so the objects need
// not know the device, nor the device's window, pacing and presenters.

#include "platform/MemorySurface.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace ripple::qt {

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

class ScreenDevice {
public:
    virtual ~ScreenDevice() = default;

    // Makes window the exclusive full-screen window of holder, taking the
    // screen from whoever held it.
    virtual void takeScreen(ScreenHolder& holder, QWidget* window) = 0;
    // Gives the desktop back if holder holds the screen; tells it the screen is lost.
    virtual void releaseScreen(ScreenHolder& holder) noexcept = 0;
    virtual bool holdsScreen(const ScreenHolder& holder) const = 0;
    // Holds it, and its window is active.
    virtual bool screenUsable(const ScreenHolder& holder) const = 0;

    // Waits for the next refresh when flips are paced, unless the presenter
    // paces them itself.
    virtual void waitForRefresh() = 0;
    // Flips holder's chain, front (the primary) and back: raises when the
    // chain may not be shown now, waits for the refresh as flags ask
    // (DDFLIP_WAIT), then exchanges the two pages and shows the new front.
    virtual void present(const ScreenHolder& holder, const std::shared_ptr<MemorySurface>& front, MemorySurface& back,
                         std::int32_t flags) = 0;
    // From the next paint on, the screen shows front (a new chain's primary).
    virtual void show(const ScreenHolder& holder, std::weak_ptr<const MemorySurface> front) = 0;
};

} // namespace ripple::qt
