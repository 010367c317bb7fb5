#pragma once

// The user that a test running as root runs programs as, when root would not
// do (the screen-saver daemon starts nothing as root; root may write where
// no one else may), and what that user can reach. The build's programs lie
// wherever the checkout is, often below a folder that only its owner may
// enter: a test copies them to where that user reaches them, and asks
// whether it does before it waits on anything that user's programs do.

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace ripple::test {

struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
};

// nobody when the test runs as root; none otherwise: then the programs run
// as the test's own user.
std::optional<UserIds> unprivilegedUser();

// Empty when user may use path as mode says (R_OK, W_OK, X_OK, as access()
// takes them), every folder on the way included; otherwise why not, in one
// line. The kernel is asked by a child process that runs as that user.
std::string whyUnreachable(const UserIds& user, const std::filesystem::path& path, int mode);

// Lets everyone enter folder and read it (rwxr-xr-x), as the folders above
// a copy must let them.
void openToEveryone(const std::filesystem::path& folder);

// Copies file into folder, making folder if it is missing, and returns the
// copy's path. Everyone may read the copy, and run it when file may be run;
// the folders made on the way are opened to everyone, those that were there
// are the caller's to open.
std::filesystem::path copyForEveryone(const std::filesystem::path& file, const std::filesystem::path& folder);

} // namespace ripple::test
