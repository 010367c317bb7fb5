#pragma once

// ripple-render as the exporter's tests start it.

#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ripple::test {

// The options that start program (ripple-render unless told) with args,
// over the rest of options.
inline ChildOptions renderWith(const std::vector<std::string>& args, ChildOptions options = {},
                               const std::string& program = RIPPLE_RENDER_PATH) {
    options.arguments = {program};
    options.arguments.insert(options.arguments.end(), args.begin(), args.end());
    return options;
}

// The run's arguments with the program's own, deliberately noisy, backdrop
// as the picture, at a phase of its own, into out.
inline std::vector<std::string> withBackdrop(std::vector<std::string> args, const std::filesystem::path& out) {
    args.insert(args.end(), {"--phase", "1234", "--out", out.string(), RIPPLE_BACKDROP_PATH});
    return args;
}

} // namespace ripple::test
