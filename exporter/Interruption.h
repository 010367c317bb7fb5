#pragma once

// Ctrl-C, SIGTERM and a closed terminal stop a render between two frames,
// so that the writers can remove what they had not finished. A file size
// limit (SIGXFSZ) becomes a failed write like a full disk, instead of
// killing the program with a partial file left behind.

namespace ripple::exporter {

void catchInterruptions();

// The signal that asked the render to stop, or 0.
int interruptionSignal();

// Ends the program as that signal would have, so that a shell sees it was
// interrupted.
[[noreturn]] void endByInterruption();

} // namespace ripple::exporter
