#pragma once

// The file a --picture name means, as the daemon hands the name over. The
// settings dialog writes a long entry of the programs list over several
// lines, breaking it at a space even inside the quoted file name: the line
// is padded with tabs and spaces up to a backslash, and the next one starts
// with tabs and spaces. Reading the list back, the daemon drops only the
// backslash and the line break, so the name arrives with a run of spaces and
// tabs where its one space was, and the dialog writes that run back as one
// break when it saves again.

#include <string>
#include <string_view>

namespace ripple::saver {

// name with each run of blanks that holds a tab or a line break made a
// single space: the name as it was before the dialog wrapped it. Runs of
// spaces alone are the name's own and stay.
std::string withWrapUndone(std::string_view name);

// The name as given when a file of that name exists (a name may hold a tab
// of its own), otherwise the name with the wrap undone when that one exists,
// otherwise the name as given, for the loader to say what is missing.
std::string pictureFileToOpen(const std::string& given);

} // namespace ripple::saver
