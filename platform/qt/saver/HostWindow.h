#pragma once

// The X window the screen saver draws in: one the daemon or its settings
// dialog made (or the screen's root window), not ours. It is watched over a
// connection of our own, so that a change of its size and its destruction
// are seen whatever Qt makes of a foreign window: the daemon makes a new
// window for every activation, and the dialog's preview window may go at
// any moment without a word to us.

#include <QObject>
#include <QSize>
#include <QSocketNotifier>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace ripple::qt {

class HostWindow final : public QObject {
    Q_OBJECT
public:
    // Watches the window; fails when there is no X display or no such window.
    explicit HostWindow(std::uint32_t id);
    // The root window of the screen DISPLAY names.
    static std::unique_ptr<HostWindow> rootWindow();
    ~HostWindow() override;

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    std::uint32_t id() const { return id_; }
    // The screen's root window: a child of it is a top-level window.
    bool isRoot() const { return isRoot_; }
    QSize size() const { return size_; }
    bool isGone() const { return gone_; }
    // The connection the window is watched over, for reading pictures back.
    xcb_connection_t* connection() const { return connection_; }

signals:
    void resized(QSize size);
    // The window has been destroyed; nothing may be drawn in it any more.
    void gone();

private:
    HostWindow(xcb_connection_t* connection, std::uint32_t id, bool isRoot);
    void readEvents();

    xcb_connection_t* connection_;
    std::uint32_t id_;
    QSize size_;
    bool isRoot_;
    bool gone_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace ripple::qt
