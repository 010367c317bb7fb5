/*
 * Gives a test one runtime whose windows and display objects all hold the same FakeWorld, so their
 * calls meet in one log and one set of injected failures. Pumping counts passes and runs the
 * actions queued for each pass, usually to deliver an event. Deliveries find the window by form
 * name and hand over to FakeWindow, which runs the handler.
 */
#include "tests/double/FakeRuntime.h"

#include "tests/double/Entry.h"
#include "tests/double/FakeWorld.h"

#include <stdexcept>

namespace ripple::fake {

FakeRuntime::FakeRuntime() : world_(std::make_shared<FakeWorld>()) {}
FakeRuntime::~FakeRuntime() = default;

CallLog& FakeRuntime::log() { return world_->log; }
Faults& FakeRuntime::faults() { return world_->faults; }
FakeDisplay& FakeRuntime::display() { return world_->display; }
bool FakeRuntime::programEnded() const { return world_->ended; }
int FakeRuntime::exitStatus() const { return world_->exitStatus; }

std::shared_ptr<Window> FakeRuntime::createWindow(WindowDesign design, WindowEvents events) {
    world_->call(entry("createWindow", {design.name}));
    auto w = std::make_shared<FakeWindow>(world_, std::move(design), std::move(events));
    // The map holds the window strongly, so a test can still inspect it after the program lets go.
    // A second window of the same name takes its place here, while the world's list keeps a weak
    // reference to both.
    windows_[w->name()] = w;
    world_->windows.push_back(w);
    return w;
}

std::shared_ptr<DirectX7> FakeRuntime::createDirectX7() {
    world_->call("createDirectX7");
    return std::make_shared<FakeDirectX7>(world_);
}

void FakeRuntime::pumpEvents() {
    const std::int64_t pass = ++passes_;
    // The pass is counted before this check: with a limit of 1 the second call throws with passes
    // = 2 and records no pump entry.
    if (pass > pumpLimit_) throw PumpLimitReached{pass};
    world_->call(entry("pump", {decimal(pass)}));
    // Take this pass's actions out first: an action may pump again.
    auto [first, last] = actions_.equal_range(pass);
    std::vector<std::function<void()>> due;
    for (auto it = first; it != last; ++it) due.push_back(std::move(it->second));
    actions_.erase(first, last);
    // If an action throws, the later ones of this pass are lost, because they have already left
    // the map.
    for (auto& action : due) action();
}

void FakeRuntime::endProgram() {
    // Goes to the log directly, not through call(), so this entry meets no fault check.
    world_->log.record("endProgram");
    world_->endProgram(0, "");
}

std::string FakeRuntime::programDirectory() {
    world_->call("programDirectory");
    return directory_;
}

float FakeRuntime::secondsSinceMidnight() {
    world_->call("secondsSinceMidnight");
    if (clockScript_.empty()) return clock_;
    const float t = clockScript_.front();
    clockScript_.pop_front();
    return t;
}

void FakeRuntime::tellUser(std::string_view message) { told_.emplace_back(message); }

void FakeRuntime::scriptClock(std::vector<float> readings) {
    clockScript_.insert(clockScript_.end(), readings.begin(), readings.end());
}

void FakeRuntime::onPump(std::int64_t pass, std::function<void()> action) {
    // The pass now running is refused too, since its actions have already been taken out: during
    // pass 4 the earliest choice is 5.
    if (pass <= passes_) throw std::logic_error("onPump: pass " + decimal(pass) + " has already run");
    actions_.emplace(pass, std::move(action));
}

std::shared_ptr<FakeWindow> FakeRuntime::window(std::string_view form) const {
    auto it = windows_.find(form);
    return it == windows_.end() ? nullptr : it->second;
}

FakeWindow& FakeRuntime::requireWindow(std::string_view form, const char* operation) const {
    // A std::logic_error, so that a wrong form name in a test is not caught as a Failure by the
    // code under test.
    auto w = window(form);
    if (!w) throw std::logic_error(std::string(operation) + ": no window " + std::string(form));
    return *w;
}

bool FakeRuntime::clickWindow(std::string_view form) { return requireWindow(form, "clickWindow").deliverClick(); }
bool FakeRuntime::paintWindow(std::string_view form) { return requireWindow(form, "paintWindow").deliverPaint(); }

bool FakeRuntime::clickControl(std::string_view form, std::string_view control) {
    return requireWindow(form, "clickControl").deliverControlClick(control);
}

bool FakeRuntime::dropFile(std::string_view form, const std::string& path) {
    return requireWindow(form, "dropFile").deliverFileDrop(path);
}

void FakeRuntime::selectRow(std::string_view form, std::string_view list, std::int32_t row) {
    requireWindow(form, "selectRow").select(list, row);
}

} // namespace ripple::fake
