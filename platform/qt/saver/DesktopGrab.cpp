/*
 * Has a separate program paint onto a pixmap and reads that pixmap back as a QImage. The
 * constructor checks the size, finds the program, makes the pixmap at the host's depth, then
 * starts the process and the timer that bounds it. The timer and the destructor both end a running
 * program through stop(), which sets stopped_; picture() reads that flag and the process's state
 * to choose between no answer yet, a failure and the image. The pixmap lives on the caller's
 * connection, which must outlive this object.
 */
#include "platform/qt/saver/DesktopGrab.h"

#include "platform/Failure.h"
#include "platform/qt/xcb/XcbReply.h"

#include <QStandardPaths>

#include <xcb/xcb.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace ripple::qt {

namespace {

QString hex(std::uint32_t id) { return QStringLiteral("0x") + QString::number(id, 16); }

std::string named(const std::string& what) { return std::string(kGetImageProgram) + " " + what; }

// The fixed folder is searched only when PATH has no such program, so a copy on PATH wins.
QString getImagePath() {
    QString path = QStandardPaths::findExecutable(QString::fromLatin1(kGetImageProgram));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QString::fromLatin1(kGetImageProgram),
                                              {QStringLiteral("/usr/libexec/xscreensaver")});
    if (path.isEmpty()) throw Failure(named("is not installed (Debian: xscreensaver-data)"));
    return path;
}

// Whole seconds read as seconds, the rest as milliseconds: 20000 gives "20 s", 1500 gives "1500
// ms".
std::string duration(std::chrono::milliseconds bound) {
    if (bound.count() % 1000 == 0) return std::to_string(bound.count() / 1000) + " s";
    return std::to_string(bound.count()) + " ms";
}

// Null when the server lists no pixmap format for the depth; the caller has to check.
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
    // Depth alone does not fix the layout, since depth 24 may also be packed into 24 bits a pixel.
    // At 32 bits a pixel a row is exactly width * 4 bytes, which the length check and the image
    // below count on.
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
    // view only borrows the reply's memory, which is freed on return; the copy owns its pixels.
    const QImage view(xcb_get_image_data(reply.get()), width, height, width * 4, QImage::Format_RGB32);
    return view.copy();
}

} // namespace

DesktopGrab::DesktopGrab(xcb_connection_t* connection, std::uint32_t host, int width, int height,
                         std::chrono::milliseconds bound)
    : connection_(connection), width_(width), height_(height), bound_(bound) {
    // The upper limit keeps the casts to 16 bits lossless and readBack()'s byte count within an
    // int: 16384 * 16384 * 4 is 1073741824.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw Failure("the window is too large or too small to grab the desktop into");
    const QString program = getImagePath();
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, host), nullptr));
    if (geometry == nullptr) throw Failure("the window to grab the desktop for has gone");
    depth_ = geometry->depth;

    // Made after the checks that can throw: a constructor that throws gets no destructor call, so
    // the pixmap would stay behind.
    pixmap_ = xcb_generate_id(connection);
    xcb_create_pixmap(connection, depth_, pixmap_, host, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    // The program has its own connection to the X server, so the request must leave our buffer
    // before the program is given the id.
    xcb_flush(connection);

    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    // A group of its own, so that what it starts in turn (the programs that
    // load a file or grab a video frame) is stopped with it.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.start(program, {hex(host), hex(pixmap_)});
    boundTimer_.setSingleShot(true);
    QObject::connect(&boundTimer_, &QTimer::timeout, [this] {
        if (process_.state() != QProcess::NotRunning) stop();
    });
    boundTimer_.start(bound_);
}

DesktopGrab::~DesktopGrab() {
    if (process_.state() != QProcess::NotRunning) {
        stop();
        // Killed, it ends at once; this only reaps it.
        process_.waitForFinished(5000);
    }
    xcb_free_pixmap(connection_, pixmap_);
    xcb_flush(connection_);
}

// The flag tells picture() that the signal was ours. The negative pid reaches the whole process
// group; a pid of 0 means no process, and passing it to kill() would hit our own group.
void DesktopGrab::stop() {
    stopped_ = true;
    const qint64 pid = process_.processId();
    if (pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
    process_.kill();
}

std::optional<QImage> DesktopGrab::picture() {
    if (process_.state() != QProcess::NotRunning) return std::nullopt;
    // Asked before the exit status, because a program killed at the bound also counts as ended by
    // a signal.
    if (stopped_) throw Failure(named("did not finish within " + duration(bound_) + "; it was stopped"));
    if (process_.error() == QProcess::FailedToStart) throw Failure(named("cannot be started"));
    if (process_.exitStatus() != QProcess::NormalExit) throw Failure(named("was ended by a signal"));
    if (process_.exitCode() != 0) throw Failure(named("failed (status " + std::to_string(process_.exitCode()) + ")"));
    return readBack(connection_, pixmap_, depth_, width_, height_);
}

} // namespace ripple::qt
