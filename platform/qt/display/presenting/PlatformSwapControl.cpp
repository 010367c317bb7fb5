#include "platform/qt/display/presenting/PlatformSwapControl.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QGuiApplication>

// Last: Xlib's macros (None, Bool, Status) would break Qt's headers.
#include <EGL/egl.h>
#include <GL/glx.h>
#include <GL/glxext.h>

namespace ripple::qt {

namespace {

#if QT_CONFIG(xcb_glx_plugin)
bool setGlxInterval(QOpenGLContext& context, QWindow& window, int interval) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return false;
    // glXGetProcAddress hands out an entry for any name, offered or not, and
    // what one that the server's GLX lacks does is the driver's affair: only
    // what the server names is called.
    const QByteArrayList extensions = QByteArray(glXQueryExtensionsString(display, DefaultScreen(display))).split(' ');
    if (extensions.contains("GLX_EXT_swap_control")) {
        // Qt's GLX draws into the X window itself.
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(context.getProcAddress("glXSwapIntervalEXT"))) {
            set(display, static_cast<GLXDrawable>(window.winId()), interval);
            return true;
        }
    }
    if (extensions.contains("GLX_MESA_swap_control")) {
        // For the drawable the context is current on.
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(context.getProcAddress("glXSwapIntervalMESA")))
            return set(static_cast<unsigned>(interval)) == 0;
    }
    return false;
}
#endif

} // namespace

bool PlatformSwapControl::setInterval(QOpenGLContext& context, [[maybe_unused]] QWindow& window, int interval) {
    // Qt's Wayland client sets the interval itself before every swap, from
    // the context's format, and waits for the compositor's frame there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
#if QT_CONFIG(xcb_glx_plugin)
    if (context.nativeInterface<QNativeInterface::QGLXContext>() != nullptr)
        return setGlxInterval(context, window, interval);
#endif
#if QT_CONFIG(egl)
    // For the surface the context is current on; EGL clamps it to what the
    // configuration allows.
    if (const auto* egl = context.nativeInterface<QNativeInterface::QEGLContext>())
        return eglSwapInterval(egl->display(), interval) == EGL_TRUE;
#endif
    return false;
}

std::chrono::nanoseconds PlatformSwapControl::swapReturned() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace ripple::qt
