#pragma once

// A window slot of the program on Qt: the design and the handlers stay here
// for the life of the program, the on-screen FormWidget comes and goes. The
// first use after creation or after unload() builds a new widget, hidden,
// with a new handle, and runs the load handler before it returns.

#include "platform/Runtime.h"
#include "platform/qt/windows/FormWidget.h"

#include <QPointer>

#include <memory>
#include <string_view>

namespace ripple::qt {

class QtWindow final : public Window {
public:
    QtWindow(WindowDesign design, WindowEvents events);
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    void load() override;
    WindowHandle handle() override;
    void show() override;
    void unload() override;
    bool exists() const override;

    void setLabelText(std::string_view control, std::string_view text) override;
    void addListRow(std::string_view control, std::string_view text) override;
    std::int32_t listIndex(std::string_view control) override;

    // The on-screen widget, or nullptr when the window does not exist.
    FormWidget* widget() const { return form_.data(); }

private:
    // The widget, built first when it does not exist; nullptr only when the
    // load handler took it down again.
    FormWidget* build();
    template <class Control>
    Control& control(std::string_view name, const char* kind);
    void closedByPlatform();

    WindowDesign design_;
    std::shared_ptr<const WindowEvents> events_;
    QPointer<FormWidget> form_;
    WindowHandle handle_ = 0;
};

} // namespace ripple::qt
