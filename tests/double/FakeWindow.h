#pragma once

// A fake window slot. It is "built" (on screen) between its first use and
// unload(); labels, list rows and the selection belong to the built window and
// go with it. Building records build(<name>) and runs the load handler under
// the runtime's handler rule.

#include "platform/Runtime.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ripple::fake {

struct FakeWorld;

class FakeWindow : public Window {
public:
    FakeWindow(std::shared_ptr<FakeWorld> world, WindowDesign design, WindowEvents events);

    void load() override;
    WindowHandle handle() override;
    void show() override;
    void unload() override;
    bool exists() const override { return built_; }
    void setLabelText(std::string_view control, std::string_view text) override;
    void addListRow(std::string_view control, std::string_view text) override;
    std::int32_t listIndex(std::string_view control) override;

    // For tests; none of these is recorded.
    const WindowDesign& design() const { return design_; }
    const std::string& name() const { return design_.name; }
    bool visible() const { return visible_; }
    int buildCount() const { return builds_; }
    WindowHandle currentHandle() const { return handle_; } // 0 while not built
    std::string labelText(std::string_view control) const;
    std::vector<std::string> listRows(std::string_view control) const;
    // The user selecting a row (-1: none); the window must be built.
    void select(std::string_view control, std::int32_t row);

    // Event delivery, used by FakeRuntime; false when the window is not built
    // (nothing is delivered) or has no such handler.
    bool deliverClick();
    bool deliverPaint();
    bool deliverControlClick(std::string_view control);
    bool deliverFileDrop(const std::string& path);

    // The program ended: the window goes without a record.
    void close();

private:
    void build();
    const ControlDesign& control(std::string_view name, ControlKind kind, const char* operation) const;
    bool deliver(const std::function<void()>& handler);

    std::shared_ptr<FakeWorld> world_;
    WindowDesign design_;
    WindowEvents events_;
    bool built_ = false;
    bool visible_ = false;
    int builds_ = 0;
    WindowHandle handle_ = 0;
    std::map<std::string, std::string, std::less<>> labels_;
    std::map<std::string, std::vector<std::string>, std::less<>> rows_;
    std::map<std::string, std::int32_t, std::less<>> selected_;
};

} // namespace ripple::fake
