/*
 * Runs weston-screenshooter to its end in a fresh temporary folder, then loads the picture it left
 * there. Each step that fails raises a Failure with its own message.
 */
#include "tests/support/WestonScreenshot.h"

#include "platform/Failure.h"
#include "tests/support/ChildProcess.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace ripple::test {

QImage westonScreenshot() {
    // The client writes its picture into the folder it runs in: one of its own.
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw Failure("no scratch directory for the screenshot");
    ChildOptions options;
    options.arguments = {"weston-screenshooter"};
    options.workingDirectory = scratch.path().toStdString();
    ChildProcess shooter(options, Reading::OutputAndError);
    if (exitStatusOf(shooter.wait()) != 0) throw Failure("weston-screenshooter failed: " + shooter.error());
    const QStringList shots = QDir(scratch.path()).entryList({"*.png"}, QDir::Files);
    // The folder began empty, so a single picture is this run's; with none or several there is no
    // telling which to load.
    if (shots.size() != 1) throw Failure("weston-screenshooter left " + std::to_string(shots.size()) + " pictures");
    const QImage shot(QDir(scratch.path()).filePath(shots.front()));
    if (shot.isNull()) throw Failure("the screenshot could not be read");
    // The pixels are in memory by now, so scratch may delete the folder on return.
    return shot.convertToFormat(QImage::Format_RGB32);
}

} // namespace ripple::test
