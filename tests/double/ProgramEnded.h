#pragma once

// What the fake runtime throws where the real one would stop the program. They
// derive from nothing, so no failure path of the code under test (which
// catches ripple::Failure) can swallow them: they unwind straight to the test.

#include <cstdint>
#include <string>

namespace ripple::fake {

// endProgram() (status 0) or a Failure that left an event handler (status 1,
// message = the failure's text).
struct ProgramEnded {
    int status = 0;
    std::string message;
};

// The pump-pass limit of the fake runtime was reached: the code under test
// most likely loops for ever.
struct PumpLimitReached {
    std::int64_t passes = 0;
};

} // namespace ripple::fake
