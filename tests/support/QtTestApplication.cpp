/*
 * Starts the QApplication with the program name as its only argument.
 */
#include "tests/support/QtTestApplication.h"

#include <utility>

namespace ripple::test {

QtTestApplication::QtTestApplication(std::string programName) : name_(std::move(programName)) {
    // Has to precede the QApplication, which reads the variable while it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    argv_[0] = name_.data();
    app_ = std::make_unique<QApplication>(argc_, argv_);
}

QtTestApplication::~QtTestApplication() = default;

} // namespace ripple::test
