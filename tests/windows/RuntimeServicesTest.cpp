#include "platform/qt/windows/QtRuntime.h"

#include "platform/Failure.h"
#include "platform/qt/display/CreateEmulatedDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace ripple::qt {
namespace {

TEST(RuntimeServicesTest, ProgramDirectoryHoldsTheProgramFile) {
    QtRuntime runtime(nullptr);
    const QString directory = QString::fromStdString(runtime.programDirectory());
    EXPECT_TRUE(QDir::isAbsolutePath(directory));
    EXPECT_EQ(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(), directory);
}

TEST(RuntimeServicesTest, ClockCountsSecondsOfTheDay) {
    QtRuntime runtime(nullptr);
    const float seconds = runtime.secondsSinceMidnight();
    EXPECT_GE(seconds, 0.0f);
    // A day has 24 x 60 x 60 = 86400 seconds; midnight itself counts as 0, so the upper bound is
    // excluded.
    EXPECT_LT(seconds, 86400.0f);
}

// DirectX is the display's that the runtime was given; without one, asking
// for it fails with a reason the user can read (a session's start reports it).
TEST(RuntimeServicesTest, DirectXComesFromTheDisplayAndWithoutOneTheFailureSaysSo) {
    QtRuntime withDisplay(createEmulatedDisplay());
    const std::shared_ptr<DirectX7> dx = withDisplay.createDirectX7();
    ASSERT_NE(dx, nullptr);
    EXPECT_NE(dx->DirectDrawCreate(""), nullptr);

    QtRuntime withoutDisplay(nullptr);
    try {
        withoutDisplay.createDirectX7();
        ADD_FAILURE() << "DirectX without a display";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "there is no display");
    }
}

} // namespace
} // namespace ripple::qt
