/*
 * Checks what a QtRuntime without a display offers: the program directory must match the one Qt
 * derives from the executable's path, the clock must stay within a day, and creating DirectX must
 * throw Failure.
 */
#include "platform/qt/windows/QtRuntime.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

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

TEST(RuntimeServicesTest, WithoutADisplayThereIsNoDirectX) {
    QtRuntime runtime(nullptr);
    EXPECT_THROW(runtime.createDirectX7(), Failure);
}

} // namespace
} // namespace ripple::qt
