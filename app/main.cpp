// The program start: the options window, then the event pump until the end
// of the program.

#include "app/Program.h"
#include "platform/qt/display/EmulatedDisplay.h"
#include "platform/qt/windows/ApplicationIdentity.h"
#include "platform/qt/windows/ApplicationStart.h"
#include "platform/qt/windows/QtRuntime.h"

#include <memory>

int main(int argc, char** argv) {
    const auto application = ripple::qt::openApplication(argc, argv);
    ripple::qt::identifyApplication();

    auto runtime = std::make_shared<ripple::qt::QtRuntime>(ripple::qt::createEmulatedDisplay());
    ripple::Program program(runtime);
    program.start();
    runtime->run();
}
