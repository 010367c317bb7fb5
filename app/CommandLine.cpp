#include "app/CommandLine.h"

#include "saver/SaverOptionNames.h"

namespace ripple {

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (isOption && (argument == "--help" || argument == "-h")) {
            // The first of --help and --version decides; a bad argument anywhere is refused.
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Help;
        } else if (isOption && argument == "--version") {
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
        } else if (isOption && saver::isSaverOption(argument)) {
            return {CommandLine::Action::SaverOption, std::nullopt, argument};
        } else if (isOption) {
            return {CommandLine::Action::Refuse, std::nullopt, "unknown option " + argument};
        } else if (argument.empty()) {
            return {CommandLine::Action::Refuse, std::nullopt, "the picture's name is empty"};
        } else if (line.picture) {
            return {CommandLine::Action::Refuse, std::nullopt,
                    "more than one picture given (" + *line.picture + ", " + argument + ")"};
        } else {
            line.picture = argument;
        }
    }
    if (line.action != CommandLine::Action::Run) line.picture.reset();
    return line;
}

std::string usageText() {
    return "Usage: ripple [PICTURE]\n"
           "Concentric ripples over a picture on an emulated 8-bit display.\n"
           "\n"
           "PICTURE is shown in this run's sessions (BMP, PNG, JPEG or GIF). Without\n"
           "one, the first of backdrop.bmp, backdrop.png, backdrop.jpg, backdrop.jpeg\n"
           "and backdrop.gif in $XDG_DATA_HOME/ripple/ (by default ~/.local/share/ripple/)\n"
           "is shown, else the picture that comes with the program.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the program's name and version and exit\n"
           "      --         end of options: a PICTURE whose name starts with -\n"
           "\n"
           "See ripple(6) for more.\n";
}

std::string versionText() { return "ripple " RIPPLE_VERSION "\n"; }

} // namespace ripple
