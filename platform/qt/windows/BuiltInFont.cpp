/*
 * Loads the font embedded in the program's resources into Qt once, and makes its family, at 8
 * points, the application's default font.
 */
#include "platform/qt/windows/BuiltInFont.h"

#include "platform/Failure.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace ripple::qt {

namespace {
constexpr const char* kFontResource = ":/ripple/fonts/DejaVuSans.ttf";
// The twips of the window layouts assume the classic 8-point dialog font.
constexpr int kWindowPointSize = 8;
} // namespace

QString builtInFontFamily() {
    // The lambda runs once and later calls return the stored name. A throw leaves the static
    // unset, so the next call tries to load again.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontResource));
        const QStringList families = id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) throw Failure("the built-in font could not be loaded");
        return families.front();
    }();
    return family;
}

void useBuiltInFontForWindows() {
    QFont font(builtInFontFamily(), kWindowPointSize);
    QApplication::setFont(font);
}

} // namespace ripple::qt
