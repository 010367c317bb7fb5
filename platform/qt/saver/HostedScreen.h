#pragma once

// The screen saver's picture inside the host window: a window of our own,
// a child of the host that fills it and follows its size, with the
// presenter a session has (sharp scaling, black bars, OpenGL or raster as
// chosen for a session) and a session's pacing: the presenter's swap where it
// waits for the display, otherwise a steady virtual refresh at the rate the
// screen reports. Nothing is taken from the desktop: no exclusive mode, no
// focus, no keeping the screen awake, the daemon's own pointer.

#include "platform/MemorySurface.h"
#include "platform/qt/display/pacing/RefreshSource.h"
#include "platform/qt/display/presenting/PresenterChoice.h"
#include "platform/qt/saver/HostWindow.h"

#include <QWidget>
#include <QWindow>

#include <memory>

namespace ripple::qt {

class HostedScreen final : public QObject {
    Q_OBJECT
public:
    // fit: how the frames fill the window (inside it with bars, or covering it).
    explicit HostedScreen(HostWindow& host, FrameFitMode fit = FrameFitMode::Contain);
    ~HostedScreen() override;

    HostedScreen(const HostedScreen&) = delete;
    HostedScreen& operator=(const HostedScreen&) = delete;

    // Waits for the display's next refresh as a session's flip does, then
    // exchanges front's and back's pixels and shows front. Allocates nothing.
    void flip(const std::shared_ptr<MemorySurface>& front, MemorySurface& back);

private:
    void follow(QSize size);

    HostWindow& host_;
    std::unique_ptr<QWindow> foreign_;
    std::unique_ptr<QWidget> widget_;
    std::unique_ptr<PresenterChoice> presenter_;
    std::shared_ptr<RefreshSource> refresh_;
};

} // namespace ripple::qt
