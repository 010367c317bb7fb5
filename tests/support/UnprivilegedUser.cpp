/*
 * Lets a test running as root work with files as an ordinary user: it picks that user, asks
 * whether a path is reachable, and makes copies others can read. The question is put in a forked
 * child that gives up root for good, so the test keeps its own ids and learns the answer from the
 * exit status.
 */
#include "tests/support/UnprivilegedUser.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ripple::test {

namespace fs = std::filesystem;

std::optional<UserIds> unprivilegedUser() {
    if (::geteuid() != 0) return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return UserIds{65534, 65534};
    return UserIds{nobody->pw_uid, nobody->pw_gid};
}

std::string whyUnreachable(const UserIds& user, const fs::path& path, int mode) {
    // Made before the fork, since allocating in the child could hang on a lock another thread
    // held.
    const std::string name = path.string();
    const pid_t child = ::fork();
    if (child < 0) return "cannot start a process to ask: " + std::string(std::strerror(errno));
    // The exit status carries the answer: 0 for reachable, 255 when the ids could not be changed,
    // otherwise errno, kept below 128 so that it cannot be taken for 255. Groups and gid go before
    // the uid, because after setuid the right to change them is gone.
    if (child == 0) {
        // Only calls that are safe between fork and exit. access() asks as
        // the real user, which is that user from here on.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(255);
        ::_exit(::access(name.c_str(), mode) == 0 ? 0 : (errno & 0x7f));
    }
    int status = 0;
    // A signal may interrupt the wait; the child must still be reaped and its status read.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    const std::string who = "uid " + std::to_string(user.uid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return who + " could not be taken on to ask about " + name;
    const char* use = (mode & X_OK) != 0 ? "run" : (mode & W_OK) != 0 ? "write" : "read";
    return who + " cannot " + use + " " + name + ": " + std::strerror(WEXITSTATUS(status));
}

void openToEveryone(const fs::path& folder) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

fs::path copyForEveryone(const fs::path& file, const fs::path& folder) {
    std::vector<fs::path> made;
    // Collects the missing folders before they are created, as afterwards none could be told
    // apart: if only /tmp exists, /tmp/a/b gives b, then a. Folders that were already there keep
    // their permissions.
    for (fs::path on = folder; !on.empty() && !fs::exists(on); on = on.parent_path()) made.push_back(on);
    fs::create_directories(folder);
    for (const fs::path& each : made) openToEveryone(each);

    const fs::path copy = folder / file.filename();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    fs::perms allowed = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    // The owner's execute bit decides for everyone: a program's copy becomes 0755, other files
    // 0644.
    if ((fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none)
        allowed |= fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(copy, allowed);
    return copy;
}

} // namespace ripple::test
