// What the desktop learns about the program: the name and desktop entry it
// matches windows to, and an icon of our own at the sizes task switchers,
// panels and menus ask for.

#include "platform/qt/windows/ApplicationIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ripple::qt {
namespace {

class ApplicationIdentityTest : public ::testing::Test {
protected:
    void SetUp() override { identifyApplication(); }
};

TEST_F(ApplicationIdentityTest, NamesTheProgramAndItsDesktopEntry) {
    EXPECT_EQ(QGuiApplication::applicationName().toStdString(), "ripple");
    // Without ".desktop": Qt adds it when it tells the compositor.
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "ripple");
    // Qt appends a display name, when there is one, to every window caption.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName());
}

TEST_F(ApplicationIdentityTest, IconComesAtEverySizeDesktopsAskFor) {
    std::vector<int> sizes;
    for (const QSize& size : QGuiApplication::windowIcon().availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes.push_back(size.width());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
}

TEST_F(ApplicationIdentityTest, IconIsTheRingedTile) {
    const QImage icon = QGuiApplication::windowIcon().pixmap(QSize(256, 256)).toImage();
    ASSERT_EQ(icon.size(), QSize(256, 256));
    // Beyond the rounded corner of the tile, nothing.
    EXPECT_EQ(qAlpha(icon.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(254, 254)), 0);
    // The drop at the centre and the outermost ring (radius 54 of 128).
    EXPECT_EQ(icon.pixel(128, 128), qRgb(0xff, 0xf4, 0xd6));
    EXPECT_EQ(icon.pixel(128 + 108, 128), qRgb(0xff, 0xe9, 0xa8));
    // Between the two outer rings the tile's dusk shows: dark, blue over red.
    const QRgb between = icon.pixel(128 + 96, 128);
    EXPECT_EQ(qAlpha(between), 255);
    EXPECT_LT(qRed(between), 0x80);
    EXPECT_GT(qBlue(between), qRed(between));
}

} // namespace
} // namespace ripple::qt
