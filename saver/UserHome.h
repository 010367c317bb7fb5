#pragma once

// The home folder of a user named by login, as "~name/..." in a setting
// means it: from the system's user database, not from the environment.

#include <optional>
#include <string>

namespace ripple::saver {

// None when the system knows no user of that name, or has no home for them.
std::optional<std::string> homeOfUser(const std::string& name);

} // namespace ripple::saver
