/*
 * Turns the command line of a background role into options in one pass from left to right, and
 * stops at the first argument it cannot follow, returning the reason as a string. Values of --mode
 * and --duration go through the parsers shared with the screen saver. Two small conversions then
 * split the result into the settings and preferences that a saver session takes.
 */
#include "saver/BackgroundOptions.h"

#include "saver/OptionValues.h"

namespace ripple::saver {

bool isBackgroundRole(const std::string& argument) { return argument == "--wallpaper" || argument == "--saver"; }

ParsedBackground parseBackgroundOptions(const std::vector<std::string>& arguments,
                                        const std::vector<SaverMode>& modes) {
    BackgroundOptions options;
    // Kept apart from options.role, whose default is already Wallpaper and so cannot show whether
    // a role was given.
    std::optional<std::string> role;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is too short to be an option and counts as a picture name, as does anything
        // after "--", such as "-x.png".
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        // Moves i onto the value, so the loop's own step passes over it. The next argument is
        // taken whatever it looks like: in "--mode --fill" the mode is "--fill", which is then
        // refused. The reference argument still names the option afterwards.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        // Tested before the options, since "--" itself begins with a dash and would end as an
        // unknown one. A second "--" is a picture name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (isOption && isBackgroundRole(argument)) {
            if (role)
                return role == argument ? argument + " is given twice"
                                        : *role + " and " + argument + " are two ways to run; give one";
            role = argument;
            options.role = argument == "--saver" ? BackgroundRole::Saver : BackgroundRole::Wallpaper;
        } else if (isOption && (argument == "--help" || argument == "-h" || argument == "--version")) {
            // the caller's to answer
        } else if (isOption && argument == "--fill") {
            options.fill = true;
        } else if (isOption && argument == "--fps") {
            options.showFrameRate = true;
        } else if (isOption && (argument == "--mode" || argument == "--duration" || argument == "--picture-folder")) {
            const std::optional<std::string> text = value();
            if (!text) return argument + " needs a value";
            if (argument == "--mode") {
                const std::optional<SaverMode> mode = parseOfferedMode(*text, modes);
                if (!mode) return refusedModeLine(*text, modes);
                options.mode = *mode;
            } else if (argument == "--duration") {
                const std::optional<std::int32_t> seconds = parseDurationSeconds(*text);
                if (!seconds) return refusedDurationLine(*text);
                options.durationSeconds = *seconds;
            } else {
                if (text->empty()) return "--picture-folder needs a folder";
                options.pictureFolder = *text;
            }
        } else if (isOption) {
            return "unknown option " + argument;
        } else if (argument.empty()) {
            return "the picture's name is empty";
        } else if (options.pictureFile) {
            return "more than one picture given (" + *options.pictureFile + ", " + argument + ")";
        } else {
            options.pictureFile = argument;
        }
    }
    if (!role) return "neither --wallpaper nor --saver given";
    return options;
}

// The role, fill and the picture folder are not carried over. The window stays unset and root
// false, as SaverOptions starts out.
SaverOptions sessionOptionsFor(const BackgroundOptions& options) {
    SaverOptions session;
    session.mode = options.mode;
    session.showFrameRate = options.showFrameRate;
    session.durationSeconds = options.durationSeconds;
    session.pictureFile = options.pictureFile;
    return session;
}

SaverPreferences sessionPreferencesFor(const BackgroundOptions& options) {
    SaverPreferences preferences;
    // A folder switches the random choice on, and pictureSources puts it ahead of a named picture.
    // With both given, the named picture is what remains when the folder yields nothing.
    preferences.chooseRandomImages = options.pictureFolder.has_value();
    preferences.imageDirectory = options.pictureFolder.value_or("");
    return preferences;
}

} // namespace ripple::saver
