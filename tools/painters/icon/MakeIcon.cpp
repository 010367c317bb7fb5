// make-icon DIR SIZE...: paints the program's icon into an icon theme's
// layout, DIR/scalable/apps/ripple.svg and DIR/<SIZE>x<SIZE>/apps/ripple.png,
// run by the build so that the icon is always made by our own code.

#include "platform/Failure.h"
#include "tools/painters/icon/RippleIcon.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <string>

namespace {

// QSaveFile collects the bytes in a temporary file and puts it in place of path only on commit, so
// a failure midway leaves an existing icon as it was.
void write(const QString& path, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw ripple::Failure("cannot make the directory for " + path.toStdString());
    QSaveFile file(path);
    // The order matters: commit is reached only once write has accepted the full size, since a
    // short count or -1 ends the chain and throws.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw ripple::Failure(path.toStdString() + ": " + file.errorString().toStdString());
}

QByteArray png(int size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ripple::tools::RippleIcon::image(size).save(&buffer, "PNG")) throw ripple::Failure("PNG encoding failed");
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-icon DIR SIZE...\n");
        return 2;
    }
    try {
        const QString dir = QString::fromLocal8Bit(argv[1]);
        write(dir + "/scalable/apps/ripple.svg", ripple::tools::RippleIcon::svg());
        // With DIR alone the loop does not run and just the SVG is written.
        for (int i = 2; i < argc; ++i) {
            bool ok = false;
            const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
            // Text such as "48px" fails the conversion. A bad size stops the run, but files
            // written for earlier arguments stay.
            if (!ok || size < 1 || size > 1024) throw ripple::Failure(std::string("not an icon size: ") + argv[i]);
            // The PNG is encoded before write is entered, so a failed encoding creates no
            // directory.
            write(QStringLiteral("%1/%2x%2/apps/ripple.png").arg(dir).arg(size), png(size));
        }
    } catch (const ripple::Failure& failure) {
        std::fprintf(stderr, "make-icon: %s\n", failure.what());
        return 1;
    }
    return 0;
}
