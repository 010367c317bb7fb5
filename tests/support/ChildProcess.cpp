#include "tests/support/ChildProcess.h"

#include <cerrno>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ripple::test {

namespace {

// What execve wants: pointers into strings that outlive the call.
std::vector<char*> pointersInto(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t startChild(const ChildOptions& options) {
    if (options.arguments.empty()) return -1;
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.output >= 0) {
        ::posix_spawn_file_actions_adddup2(&actions, options.output, STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, options.output, STDERR_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (options.passed) ::posix_spawn_file_actions_adddup2(&actions, options.passed->first, options.passed->second);

    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv = pointersInto(arguments);
    std::vector<std::string> environment = options.environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp = pointersInto(environment);
    pid_t child = -1;
    const int spawned =
        ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), options.environment ? envp.data() : environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

int waitForChild(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace ripple::test
