#pragma once

// Every line the programs write for a person or a log (the program's end, the
// screen saver's notes to the daemon's log, the exporter's refusals) names
// files that come from outside: a picture called "a<newline>b.jpg" must not
// make a second line, nor may bytes that are no UTF-8 upset the terminal or
// the log that shows it. So each such line goes through here: line breaks,
// tabs and other control characters, and every byte that is not part of
// valid UTF-8, are written as C escapes ("\n", "\t", "\x1B", "\xFF"); all
// other text, accented letters and other scripts among it, stays as it is.

#include <cstdio>
#include <string>
#include <string_view>

namespace ripple {

// text with every byte that could break the line or the terminal escaped.
std::string oneLine(std::string_view text);

// Writes "<who>: <message>" and a line break to stream as one line, both
// passed through oneLine, and flushes it: who is the program's name, and what
// part of it speaks ("ripple: session ended"). Takes no memory, so that a
// report of running out of it still gets out.
void reportLine(std::string_view who, std::string_view message, std::FILE* stream = stderr) noexcept;

} // namespace ripple
