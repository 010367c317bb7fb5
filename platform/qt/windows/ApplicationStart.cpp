#include "platform/qt/windows/ApplicationStart.h"

#include "platform/qt/windows/ProgramExit.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QScreen>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

namespace ripple::qt {

namespace {

// Qt reports a window system it cannot reach with a few warnings and then a
// fatal message, after which it aborts. Which window system it tries depends
// on QT_QPA_PLATFORM, XDG_SESSION_TYPE and its own defaults, and a display
// that is named may still not answer, so the environment alone cannot tell in
// advance: the messages of the application's construction are held back
// instead, and the fatal one turned into our own line and exit status.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;

QString variable(const char* name) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QStringLiteral("%1 unset").arg(QLatin1String(name))
                           : QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), QString::fromLocal8Bit(value));
}

[[noreturn]] void failForWantOfDisplay() {
    QString what = QStringLiteral("no display could be opened (");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) what += variable("QT_QPA_PLATFORM") + QStringLiteral(", ");
    what += variable("DISPLAY") + QStringLiteral(", ") + variable("WAYLAND_DISPLAY") + QStringLiteral(")");
    // The application is half made: there are no windows yet to take down and
    // no desktop to give back, and the end of the program touches neither.
    failProgram(what.toLocal8Bit().toStdString());
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) failForWantOfDisplay();
    const auto orEmpty = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    const std::lock_guard lock(heldMutex);
    held.push_back(
        {type, orEmpty(context.file), context.line, orEmpty(context.function), orEmpty(context.category), text});
}

// Hands the held messages to the handler that was in place before.
void replayHeld(QtMessageHandler handler) {
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                         m.function.empty() ? nullptr : m.function.c_str(),
                                         m.category.empty() ? nullptr : m.category.c_str());
        handler(m.type, context, m.text);
    }
}

// Below 16 bits per pixel Qt's raster engine has no paint engine for the
// screen's windows (an 8-bit PseudoColor X screen, say): every window stays
// black and every paint says so on stderr. A screen of depth 15 stores 16
// bits a pixel, and Qt paints on it.
constexpr int kLeastBitsPerPixel = 16;
constexpr int kLeastScreenDepth = 15;

[[noreturn]] void failForWantOfColours(int depth) {
    {
        // What Qt said on the way is of no help beside our line.
        const std::lock_guard lock(heldMutex);
        held.clear();
    }
    failProgram("the screen's colour depth is too low (" + std::to_string(depth) +
                " bits; the program needs at least " + std::to_string(kLeastBitsPerPixel) +
                " bits per pixel on the desktop)");
}

} // namespace

std::unique_ptr<QApplication> openApplication(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen != nullptr && screen->depth() < kLeastScreenDepth)
        failForWantOfColours(screen->depth());
    qInstallMessageHandler(previous);
    replayHeld(previous);
    return application;
}

} // namespace ripple::qt
