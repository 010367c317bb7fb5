#pragma once

#include <sys/types.h>

namespace ripple::test {

// How many processes of that group run (zombies not counted), as /proc
// lists them.
int processesInGroup(pid_t group);

} // namespace ripple::test
