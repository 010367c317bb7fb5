/*
 * Keeps one process-wide table from ever-increasing handles to guarded widget pointers, so looking
 * up a widget Qt has already deleted yields nullptr.
 */
#include "platform/qt/windows/WindowRegistry.h"

#include <unordered_map>

namespace ripple::qt {

namespace {

struct Registry {
    WindowHandle next = 1;
    // QPointer turns null when its widget dies, but the entry itself stays until forgetWidget
    // erases it.
    std::unordered_map<WindowHandle, QPointer<QWidget>> widgets;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

WindowHandle registerWidget(QWidget* widget) {
    Registry& r = registry();
    const WindowHandle handle = r.next++;
    r.widgets.emplace(handle, widget);
    return handle;
}

QWidget* widgetFor(WindowHandle handle) {
    Registry& r = registry();
    const auto it = r.widgets.find(handle);
    return it == r.widgets.end() ? nullptr : it->second.data();
}

void forgetWidget(WindowHandle handle) { registry().widgets.erase(handle); }

} // namespace ripple::qt
