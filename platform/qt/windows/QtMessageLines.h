#pragma once

// Qt's own warnings (a runtime folder of the wrong permissions, say, with the
// folder's name in it) as lines of the program: "<who>: <message>", through
// reportLine, so that a name with a line break or bytes that are no UTF-8
// stays one line in the log that shows it. Qt's filters still decide which
// messages there are; only their writing is ours.

namespace ripple::qt {

// Installs the handler for the rest of the process; who names the program
// and must live as long.
void reportQtMessagesAsLines(const char* who);

} // namespace ripple::qt
