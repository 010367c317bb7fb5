#pragma once

// The one line on stderr when a failure ends a session, so that a missing
// picture or a refused mode does not look like a normal end.

#include <string_view>

namespace ripple {

// What the line says when the session ran out of memory.
inline constexpr std::string_view kOutOfMemory = "out of memory";

// "ripple: session ended: <what>", on one line.
void reportSessionEnd(std::string_view what);

// The same for the Failure being handled now; for code that runs inside a
// failure path it did not write. Says so when no Failure is being handled.
void reportCurrentFailure();

} // namespace ripple
