/*
 * Turns the program's arguments into one CommandLine value: an action with the picture, background
 * options or refusal text that belongs to it. A background role ahead of "--" hands the whole line
 * to the saver's parser; otherwise the loop in readCommandLine reads it. On both paths a refusal
 * outranks --help and --version, so those two take effect only once the line has been read.
 */
#include "app/CommandLine.h"

#include "platform/DisplayModes.h"
#include "saver/SaverOptionNames.h"

#include <algorithm>

namespace ripple {

namespace {

CommandLine refused(std::string why) {
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.refusal = std::move(why);
    return line;
}

// --help and --version answer first, whatever else the line holds.
std::optional<CommandLine::Action> firstAnswer(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // What follows "--" names a picture, so "-- --help" gives no answer here.
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return CommandLine::Action::Help;
        if (argument == "--version") return CommandLine::Action::Version;
    }
    return std::nullopt;
}

bool asksForABackgroundRole(const std::vector<std::string>& arguments) {
    // Without a "--" the search yields the list's end and every argument is checked; a role
    // written after it counts as a picture name.
    const auto end = std::ranges::find(arguments, std::string("--"));
    return std::any_of(arguments.begin(), end, saver::isBackgroundRole);
}

CommandLine readBackgroundLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    const saver::ParsedBackground parsed =
        saver::parseBackgroundOptions(arguments, saver::offeredModes(*newDisplayModeList()));
    // As without a role, a bad argument anywhere is refused, and then the
    // first of --help and --version decides.
    if (const auto* refusal = std::get_if<std::string>(&parsed)) return refused(*refusal);
    // On an answer the parsed options are dropped and line.background keeps its default.
    if (const auto answer = firstAnswer(arguments)) {
        line.action = *answer;
        return line;
    }
    line.action = CommandLine::Action::Background;
    line.background = std::get<saver::BackgroundOptions>(parsed);
    return line;
}

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    // The role may stand anywhere before "--", so this is settled before the loop below can refuse
    // options that only the saver's parser knows.
    if (asksForABackgroundRole(arguments)) return readBackgroundLine(arguments);
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // A lone "-" has size 1 and is taken as a picture name; the size test also keeps front()
        // from being called on an empty argument.
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        // Only the first "--" ends the options; a second one falls through and becomes the
        // picture.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (isOption && (argument == "--help" || argument == "-h")) {
            // The first of --help and --version decides; a bad argument anywhere is refused.
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Help;
        } else if (isOption && argument == "--version") {
            // The action is set only while it is still Run, so "--version --help" stays Version,
            // and the loop goes on to catch a bad argument further along.
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
        } else if (isOption && saver::isSaverOption(argument)) {
            // A fresh value drops any picture or answer gathered so far, and returning at once
            // leaves later arguments unread.
            CommandLine answer;
            answer.action = CommandLine::Action::SaverOption;
            // Here refusal holds the bare option, not a sentence as in refused(), so check action
            // before showing it.
            answer.refusal = argument;
            return answer;
        } else if (isOption) {
            return refused("unknown option " + argument);
        } else if (argument.empty()) {
            // Tested even after "--" and ahead of the duplicate check; choosePicture would join an
            // empty name into the working directory itself.
            return refused("the picture's name is empty");
        } else if (line.picture) {
            return refused("more than one picture given (" + *line.picture + ", " + argument + ")");
        } else {
            line.picture = argument;
        }
    }
    // Only Help and Version differ from Run here: "a.png --help" ends as Help with no picture.
    if (line.action != CommandLine::Action::Run) line.picture.reset();
    return line;
}

// The picture names and their order repeat userPictureNames(), and the directories repeat
// userPictureDirectory(); change them together.
std::string usageText() {
    return "Usage: ripple [PICTURE]\n"
           "       ripple --wallpaper | --saver [OPTIONS] [PICTURE]\n"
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
           "The ripple behind every window, or above them until a key, a click or a\n"
           "move of the pointer (on Wayland compositors with the layer shell; on X11\n"
           "the wallpaper is a desktop window and the screen saver is ripple-saver):\n"
           "      --wallpaper          the ripple as the desktop's wallpaper, on every output\n"
           "      --saver              the ripple as a screen saver, on every output\n"
           "      --mode WxH           the emulated display mode (640x480 by default)\n"
           "      --fill               cover each output, cropping the picture's edges,\n"
           "                           instead of black bars\n"
           "      --picture-folder DIR a random picture of DIR, another every --duration\n"
           "      --duration S         seconds each picture of the folder shows (120; 0 keeps it)\n"
           "      --fps                show the frame rate\n"
           "They end on SIGTERM or SIGINT.\n"
           "\n"
           "See ripple(6) for more.\n";
}

// RIPPLE_VERSION has to expand to a string literal, which is joined to its neighbours at compile
// time. Keep the space before it, or the name would be read as a literal suffix.
std::string versionText() { return "ripple " RIPPLE_VERSION "\n"; }

} // namespace ripple
