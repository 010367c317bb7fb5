#pragma once

// What is said when a failure ends a session, so that a missing picture or a
// refused mode does not look like a normal end: one line on stderr for the
// terminal, and the same reason told to the user, who may have none open.

#include "platform/Runtime.h"

#include <string_view>

namespace ripple {

// What the report says when the session ran out of memory.
inline constexpr std::string_view kOutOfMemory = "out of memory";
// What the report says when GO! was pressed before a mode was chosen.
inline constexpr std::string_view kNoModeChosen = "Choose a display mode in the list, then press GO!";

// How far the session had come when the failure ended it.
enum class SessionStage {
    Starting, // Init's failure path: the session never ran
    Running,  // the ripple's failure path: frames had been shown
};

// "ripple: session ended: <what>" on stderr, on one line; and to the user
// "The animation could not start: <what>" or "The animation stopped: <what>".
void reportSessionEnd(Runtime& runtime, SessionStage stage, std::string_view what);

// The same for the Failure being handled now; for code that runs inside a
// failure path it did not write. Says so when no Failure is being handled.
void reportCurrentFailure(Runtime& runtime, SessionStage stage);

// The session could not start because no mode was chosen: the line on
// stderr as above with kNoModeChosen as the reason, and to the user that
// advice alone, which is no failure of the program's.
void reportNoModeChosen(Runtime& runtime);

} // namespace ripple
