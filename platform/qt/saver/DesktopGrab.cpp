#include "platform/qt/saver/DesktopGrab.h"

#include "platform/Failure.h"
#include "platform/qt/xcb/XcbReply.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace ripple::qt {

namespace {

QString hex(std::uint32_t id) { return QStringLiteral("0x") + QString::number(id, 16); }

QString getImagePath() {
    QString path = QStandardPaths::findExecutable(QString::fromLatin1(kGetImageProgram));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QString::fromLatin1(kGetImageProgram),
                                              {QStringLiteral("/usr/libexec/xscreensaver")});
    if (path.isEmpty()) throw Failure(std::string(kGetImageProgram) + " is not installed (Debian: xscreensaver-data)");
    return path;
}

const xcb_format_t* formatOfDepth(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == depth) return it.data;
    return nullptr;
}

// The pixmap read back, for the 24-bit true colour of nearly every X
// server: 32 bits a pixel, blue in the lowest byte.
QImage readBack(xcb_connection_t* connection, xcb_pixmap_t pixmap, std::uint8_t depth, int width, int height) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_format_t* format = formatOfDepth(setup, depth);
    if ((depth != 24 && depth != 32) || format == nullptr || format->bits_per_pixel != 32 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        throw Failure("the screen's pixels (depth " + std::to_string(depth) + ") are in a format not read here");
    const XcbReply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
                            nullptr));
    if (reply == nullptr) throw Failure("the desktop's picture cannot be read back");
    const int length = xcb_get_image_data_length(reply.get());
    if (length < width * height * 4) throw Failure("the desktop's picture came back short");
    const QImage view(xcb_get_image_data(reply.get()), width, height, width * 4, QImage::Format_RGB32);
    return view.copy();
}

} // namespace

QImage grabDesktop(xcb_connection_t* connection, std::uint32_t host, int width, int height, int timeoutMs) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw Failure("the window is too large or too small to grab the desktop into");
    const QString program = getImagePath();
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, host), nullptr));
    if (geometry == nullptr) throw Failure("the window to grab the desktop for has gone");

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, geometry->depth, pixmap, host, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    xcb_flush(connection);
    struct PixmapGone {
        xcb_connection_t* connection;
        xcb_pixmap_t pixmap;
        ~PixmapGone() {
            xcb_free_pixmap(connection, pixmap);
            xcb_flush(connection);
        }
    } pixmapGone{connection, pixmap};

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {hex(host), hex(pixmap)});
    if (!process.waitForStarted(timeoutMs)) throw Failure(std::string(kGetImageProgram) + " cannot be started");
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        throw Failure(std::string(kGetImageProgram) + " did not finish");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Failure(std::string(kGetImageProgram) + " failed (status " + std::to_string(process.exitCode()) + ")");
    return readBack(connection, pixmap, geometry->depth, width, height);
}

} // namespace ripple::qt
