#pragma once

// The QApplication of a test program on the real platform. Qt's offscreen
// platform is chosen unless the caller chose one, so a test run by hand needs
// no display either.

#include <QApplication>

#include <memory>
#include <string>

namespace ripple::test {

class QtTestApplication {
public:
    // programName is what the application sees as its first argument.
    explicit QtTestApplication(std::string programName);
    ~QtTestApplication();
    QtTestApplication(const QtTestApplication&) = delete;
    QtTestApplication& operator=(const QtTestApplication&) = delete;

private:
    // QApplication keeps argc and argv for its whole life.
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
};

} // namespace ripple::test
