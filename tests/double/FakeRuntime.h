#pragma once

// A fake of the window toolkit and run-time services, and the way into the
// whole test double: it makes the fake windows and the fake display objects,
// and they all share one call log, one set of injected failures and one
// display device.
//
// Events: onPump(n, action) runs action during pump pass n (passes count from
// 1, over the life of the runtime; nested passes count too). An action usually
// delivers an event: clickWindow("Form1"), paintWindow("Form1"),
// clickControl("Form2", "Command1"), selectRow("Form2", "List1", 2),
// dropFile("Form2", "/srv/photo.png"). Those
// helpers may also be called directly; they run the handler at once.
//
// Telling the user: tellUser keeps each message, in order, in toldUser() and
// not in the call log, so that the calls a session makes read the same with
// or without one.
//
// Ending: endProgram() and a Failure that leaves a handler throw ProgramEnded
// (status 0 and 1), which no failure path catches. So does nothing else: an
// exception other than Failure passes out of a handler unchanged.

#include "platform/Runtime.h"
#include "tests/double/CallLog.h"
#include "tests/double/FakeDirectDraw.h"
#include "tests/double/FakeDisplay.h"
#include "tests/double/FakeWindow.h"
#include "tests/double/Faults.h"
#include "tests/double/ProgramEnded.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ripple::fake {

struct FakeWorld;

class FakeRuntime : public Runtime {
public:
    FakeRuntime();
    ~FakeRuntime() override;

    std::shared_ptr<Window> createWindow(WindowDesign design, WindowEvents events) override;
    std::shared_ptr<DirectX7> createDirectX7() override;
    // Records pump(n) and runs the actions queued for pass n, in the order queued.
    void pumpEvents() override;
    [[noreturn]] void endProgram() override;
    std::string programDirectory() override;
    // The scripted readings one per call, then the set value.
    float secondsSinceMidnight() override;
    void tellUser(std::string_view message) override;

    CallLog& log();
    Faults& faults();
    FakeDisplay& display();

    void onPump(std::int64_t pass, std::function<void()> action);
    void onNextPump(std::function<void()> action) { onPump(pumpPasses() + 1, std::move(action)); }
    std::int64_t pumpPasses() const { return passes_; }
    // Past this many passes pumpEvents throws PumpLimitReached (default 100000).
    void setPumpLimit(std::int64_t passes) { pumpLimit_ = passes; }

    bool clickWindow(std::string_view form);
    bool paintWindow(std::string_view form);
    bool clickControl(std::string_view form, std::string_view control);
    void selectRow(std::string_view form, std::string_view list, std::int32_t row);
    // The user dropping a file on the window; false when it takes no drops.
    bool dropFile(std::string_view form, const std::string& path);

    // The latest window made with that name; null when none.
    std::shared_ptr<FakeWindow> window(std::string_view form) const;

    void setClock(float seconds) { clock_ = seconds; }
    void scriptClock(std::vector<float> readings);
    void setProgramDirectory(std::string directory) { directory_ = std::move(directory); }
    // Every message told to the user so far, oldest first.
    const std::vector<std::string>& toldUser() const { return told_; }

    bool programEnded() const;
    int exitStatus() const;

private:
    FakeWindow& requireWindow(std::string_view form, const char* operation) const;

    std::shared_ptr<FakeWorld> world_;
    std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> windows_;
    std::multimap<std::int64_t, std::function<void()>> actions_;
    std::int64_t passes_ = 0;
    std::int64_t pumpLimit_ = 100000;
    float clock_ = 0.0f;
    std::deque<float> clockScript_;
    std::string directory_ = "/opt/ripple";
    std::vector<std::string> told_;
};

} // namespace ripple::fake
