// gtest's main for the test programs on the real platform: one QApplication
// for the whole run, made before the first test and gone before Qt's own
// statics are.

#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class QtApplicationEnvironment final : public ::testing::Environment {
public:
    explicit QtApplicationEnvironment(std::string programName) : programName_(std::move(programName)) {}

    void SetUp() override { app_ = std::make_unique<ripple::test::QtTestApplication>(programName_); }
    void TearDown() override { app_.reset(); }

private:
    std::string programName_;
    std::unique_ptr<ripple::test::QtTestApplication> app_;
};

} // namespace

int main(int argc, char** argv) {
    // Death tests start the test program afresh instead of forking a process
    // in which Qt has already started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(
        new QtApplicationEnvironment(std::filesystem::path(argv[0]).filename().string()));
    return RUN_ALL_TESTS();
}
