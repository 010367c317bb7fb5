#include "animation/SessionEndReport.h"

#include "platform/Failure.h"

#include <cstdio>
#include <exception>
#include <new>

namespace ripple {

void reportSessionEnd(std::string_view what) {
    std::fputs("ripple: session ended: ", stderr);
    for (char c : what) std::fputc(c == '\n' || c == '\r' ? ' ' : c, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void reportCurrentFailure() {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const Failure& f) {
            reportSessionEnd(f.what());
            return;
        } catch (const std::bad_alloc&) {
            reportSessionEnd(kOutOfMemory);
            return;
        } catch (const std::exception& e) {
            reportSessionEnd(e.what());
            return;
        } catch (...) {
            // Not ours to describe; the handler that is running goes on with it.
        }
    }
    reportSessionEnd("a ripple frame failed");
}

} // namespace ripple
