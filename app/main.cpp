// The program start: the command line, the options window, then the event
// pump until the end of the program.

#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/SaverLocation.h"
#include "app/background/BackgroundStart.h"
#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "platform/qt/display/CreateEmulatedDisplay.h"
#include "platform/qt/windows/ApplicationIdentity.h"
#include "platform/qt/windows/ApplicationStart.h"
#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/SessionBus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The answer to --help or --version; a script that redirected it to a full
// disk learns that it was lost.
int answer(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        ripple::reportLine("ripple", std::string("cannot write to standard output: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const ripple::CommandLine line = ripple::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case ripple::CommandLine::Action::Help: return answer(ripple::usageText());
    case ripple::CommandLine::Action::Version: return answer(ripple::versionText());
    case ripple::CommandLine::Action::Refuse:
        // The refusal quotes the argument, which may hold a line break.
        ripple::reportLine("ripple", line.refusal + " (ripple --help lists the options)");
        return ripple::kCommandLineRefused;
    case ripple::CommandLine::Action::SaverOption:
        ripple::reportLine("ripple", ripple::saverOptionAnswer(
                                         line.refusal, ripple::saverProgramPath(ripple::thisProgramDirectory())));
        return ripple::kCommandLineRefused;
    case ripple::CommandLine::Action::Background:
        return ripple::startBackground(line.background, ripple::thisProgramDirectory(), argv);
    case ripple::CommandLine::Action::Run: break;
    }
    // A picture that cannot even be opened is refused before any window shows,
    // as a mistyped name is: the options window would only fail at GO!.
    if (line.picture) {
        try {
            ripple::qt::checkPictureOpens(*line.picture);
        } catch (const ripple::Failure& failure) {
            ripple::reportLine("ripple", failure.what());
            return ripple::kCommandLineRefused;
        }
    }

    // Before Qt starts: nothing may autolaunch a session bus where none runs.
    ripple::qt::keepSessionBusFromStarting();
    // Qt sees the program's name alone: every argument is ours, and a picture
    // named like one of Qt's options is still a picture.
    int qtArgc = 1;
    const auto application = ripple::qt::openApplication(qtArgc, argv);
    ripple::qt::identifyApplication();

    auto runtime = std::make_shared<ripple::qt::QtRuntime>(ripple::qt::createEmulatedDisplay());
    ripple::Program program(runtime, line.picture);
    program.start();
    runtime->run();
}
