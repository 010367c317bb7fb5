#include "tests/support/ProcessGroup.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ripple::test {

int processesInGroup(pid_t group) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text)) continue; // not a process, or one that has just ended
        // "pid (name) state ppid pgrp ...": the name may hold anything, so read from its last parenthesis.
        std::istringstream fields(text.substr(text.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        pid_t itsGroup = 0;
        fields >> state >> parent >> itsGroup;
        if (itsGroup == group && state != 'Z') ++count;
    }
    return count;
}

} // namespace ripple::test
