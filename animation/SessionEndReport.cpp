#include "animation/SessionEndReport.h"

#include "platform/Failure.h"
#include "platform/OneLine.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace ripple {

namespace {

bool breaksTheLine(char c) { return c == '\n' || c == '\r'; }

// Told about a session that ends for want of memory, so it must not depend on
// getting more: without it the user is not told, and the line on stderr has
// said it all the same.
void tellTheUser(Runtime& runtime, std::string_view lead, std::string_view what) {
    try {
        std::string message(lead);
        for (char c : what) message += breaksTheLine(c) ? ' ' : c;
        runtime.tellUser(message);
    } catch (const std::bad_alloc&) {
    }
}

void writeTheLine(std::string_view what) { reportLine("ripple: session ended", what); }

} // namespace

void reportSessionEnd(Runtime& runtime, SessionStage stage, std::string_view what) {
    writeTheLine(what);
    tellTheUser(runtime,
                stage == SessionStage::Starting ? "The animation could not start: " : "The animation stopped: ", what);
}

void reportNoModeChosen(Runtime& runtime) {
    writeTheLine(kNoModeChosen);
    tellTheUser(runtime, "", kNoModeChosen);
}

void reportCurrentFailure(Runtime& runtime, SessionStage stage) {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const Failure& f) {
            reportSessionEnd(runtime, stage, f.what());
            return;
        } catch (const std::bad_alloc&) {
            reportSessionEnd(runtime, stage, kOutOfMemory);
            return;
        } catch (const std::exception& e) {
            reportSessionEnd(runtime, stage, e.what());
            return;
        } catch (...) {
            // Not ours to describe; the handler that is running goes on with it.
        }
    }
    reportSessionEnd(runtime, stage, "a ripple frame failed");
}

} // namespace ripple
