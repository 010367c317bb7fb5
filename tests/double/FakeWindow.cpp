/*
 * Plays a window that is built on first use, whether by load, handle, show or a control call.
 * Building takes a handle, sets up the control state and runs the load handler; closing drops all
 * of that, so the next use builds afresh. Calls from the program can be made to fail by injected
 * faults, while events from the test are just recorded. Handlers run under the world's rule for
 * failures.
 */
#include "tests/double/FakeWindow.h"

#include "platform/Failure.h"
#include "tests/double/Entry.h"
#include "tests/double/FakeWorld.h"

#include <stdexcept>

namespace ripple::fake {

FakeWindow::FakeWindow(std::shared_ptr<FakeWorld> world, WindowDesign design, WindowEvents events)
    : world_(std::move(world)), design_(std::move(design)), events_(std::move(events)) {}

void FakeWindow::build() {
    if (built_) return;
    world_->log.record(entry("build", {design_.name}));
    // Set before the load handler runs: a handler that sets a label of this window enters build()
    // again and must return at once, or it would recurse without end.
    built_ = true;
    ++builds_;
    // The counter is shared by the world's windows, and a rebuilt window draws a new number: one
    // that held 0x1000 may come back as 0x1001.
    handle_ = world_->nextHandle++;
    world_->liveHandles[handle_] = design_.name;
    for (const ControlDesign& c : design_.controls) {
        if (c.kind == ControlKind::Label) labels_[c.name] = c.caption;
        if (c.kind == ControlKind::ListBox) {
            // The empty entry matters: select() and listRows() look lists up here, and select()
            // tells a list without rows from an unknown name by it.
            rows_[c.name] = {};
            selected_[c.name] = -1;
        }
    }
    // Runs last, so that the handler finds the handle, labels and lists in place.
    world_->runHandler(events_.load);
}

void FakeWindow::load() {
    world_->call(entry("load", {design_.name}));
    build();
}

WindowHandle FakeWindow::handle() {
    world_->call(entry("handle", {design_.name}));
    build();
    return handle_;
}

void FakeWindow::show() {
    world_->call(entry("show", {design_.name}));
    build();
    // When show() has to build, the load handler still runs with the window hidden, and a handler
    // that throws leaves it so.
    visible_ = true;
}

void FakeWindow::unload() {
    world_->call(entry("unload", {design_.name}));
    close();
}

void FakeWindow::close() {
    // On a window that is not built there is no handle to give up. The design, the events and the
    // build count stay for the next build.
    if (built_) world_->liveHandles.erase(handle_);
    built_ = false;
    visible_ = false;
    handle_ = 0;
    labels_.clear();
    rows_.clear();
    selected_.clear();
}

const ControlDesign& FakeWindow::control(std::string_view name, ControlKind kind, const char* operation) const {
    for (const ControlDesign& c : design_.controls)
        if (c.name == name && c.kind == kind) return c;
    // Name and kind must both match, so a list box asked for as a label ends here.
    throw Failure(std::string(operation) + ": " + design_.name + " has no such control " + std::string(name));
}

void FakeWindow::setLabelText(std::string_view name, std::string_view text) {
    world_->call(entry("setLabelText", {design_.name + "." + std::string(name), text}));
    // Checked after recording but before building: a wrong name leaves a log entry and no new
    // window.
    const ControlDesign& c = control(name, ControlKind::Label, "setLabelText");
    build();
    labels_[c.name] = std::string(text);
}

void FakeWindow::addListRow(std::string_view name, std::string_view text) {
    world_->call(entry("addListRow", {design_.name + "." + std::string(name), text}));
    const ControlDesign& c = control(name, ControlKind::ListBox, "addListRow");
    build();
    // If this call builds the window, rows added by the load handler come first and this one
    // follows them.
    rows_[c.name].emplace_back(text);
}

std::int32_t FakeWindow::listIndex(std::string_view name) {
    world_->call(entry("listIndex", {design_.name + "." + std::string(name)}));
    const ControlDesign& c = control(name, ControlKind::ListBox, "listIndex");
    build();
    return selected_[c.name];
}

std::string FakeWindow::labelText(std::string_view name) const {
    auto it = labels_.find(name);
    return it == labels_.end() ? std::string() : it->second;
}

std::vector<std::string> FakeWindow::listRows(std::string_view name) const {
    auto it = rows_.find(name);
    return it == rows_.end() ? std::vector<std::string>() : it->second;
}

void FakeWindow::select(std::string_view name, std::int32_t row) {
    if (!built_) throw std::logic_error("select: " + design_.name + " is not on screen");
    auto it = rows_.find(name);
    if (it == rows_.end()) throw std::logic_error("select: " + design_.name + " has no list " + std::string(name));
    // With two rows, -1, 0 and 1 pass and 2 throws. The cast keeps the comparison signed; against
    // an unsigned size, -1 would turn into a huge number and be refused.
    if (row < -1 || row >= static_cast<std::int32_t>(it->second.size()))
        throw std::logic_error("select: " + design_.name + "." + std::string(name) + " has no row " + decimal(row));
    world_->log.record(entry("select", {design_.name + "." + std::string(name), decimal(row)}));
    selected_[it->first] = row;
}

bool FakeWindow::deliver(const std::function<void()>& handler) {
    if (!built_ || !handler) return false;
    world_->runHandler(handler);
    return true;
}

bool FakeWindow::deliverClick() {
    // Recorded before deliver() decides, so a click on a window that is not built still shows in
    // the log.
    world_->log.record(entry("click", {design_.name}));
    return deliver(events_.click);
}

bool FakeWindow::deliverPaint() {
    world_->log.record(entry("paint", {design_.name}));
    return deliver(events_.paint);
}

bool FakeWindow::deliverControlClick(std::string_view name) {
    world_->log.record(entry("click", {design_.name + "." + std::string(name)}));
    auto it = events_.controlClick.find(name);
    if (it == events_.controlClick.end()) return false;
    return deliver(it->second);
}

bool FakeWindow::deliverFileDrop(const std::string& path) {
    world_->log.record(entry("drop", {design_.name, path}));
    // The lambda below is never an empty function, so deliver() could not notice a missing drop
    // handler; it has to be tested here.
    if (!events_.fileDrop) return false;
    return deliver([this, &path] { events_.fileDrop(path); });
}

} // namespace ripple::fake
