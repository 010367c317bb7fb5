#include "saver/UserHome.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace ripple::saver {

std::optional<std::string> homeOfUser(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    // A database entry larger than the buffer asks for a larger one; a
    // megabyte is far more than any real entry holds.
    constexpr std::size_t kMaxBuffer = std::size_t{1} << 20;
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < kMaxBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') return std::nullopt;
        return std::string(found->pw_dir);
    }
}

} // namespace ripple::saver
