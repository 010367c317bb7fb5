#include "tests/core/GermanLocale.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ripple::test {

namespace {

constexpr const char* kName = "de_DE.UTF-8";

// Runs localedef with its output silenced; true when it made the locale.
bool compile(const std::filesystem::path& into) {
    const std::string out = (into / kName).string();
    // localedef says where its sources fall short of its own checks even
    // when it succeeds; only its status matters here.
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "localedef", input = "-i", source = "de_DE", charmap = "-f", encoding = "UTF-8";
    char* const argv[] = {program.data(), input.data(), source.data(), charmap.data(), encoding.data(),
                          const_cast<char*>(out.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "localedef", &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    // Status 1 means warnings only; the locale is there.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 && std::filesystem::exists(into / kName / "LC_NUMERIC");
}

} // namespace

GermanLocale::GermanLocale() {
    char pattern[] = "/tmp/ripple-locale-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    made_ = compile(directory_);
}

GermanLocale::~GermanLocale() {
    leave();
    std::error_code error;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, error);
}

bool GermanLocale::use() {
    if (!made_) return false;
    ::setenv("LOCPATH", directory_.c_str(), 1);
    return std::setlocale(LC_ALL, kName) != nullptr;
}

void GermanLocale::leave() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
}

} // namespace ripple::test
