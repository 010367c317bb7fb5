/*
 * Sets up the emulated display that display tests run on and gives them short ways to take the
 * screen, build surfaces and look at bytes. SetUp leaves a registered window that is not yet
 * shown; takeScreen() and then makeChain() lead from there to a full-screen mode with a primary
 * surface and a back buffer.
 */
#include "DisplayTestSupport.h"

#include "platform/Failure.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <cstring>

namespace ripple::qt::test {

void DisplayTest::SetUp() {
    display = createEmulatedDisplay({.paced = paced, .refresh = refresh, .keepAwake = keepAwake, .glFaults = glFaults});
    dd = display->newDirectX7()->DirectDrawCreate("");
    window = std::make_unique<QWidget>();
    window->setWindowTitle("exclusive test window");
    window->setGeometry(100, 120, 471, 375);
    handle = registerWidget(window.get());
}

// Surfaces go before the DirectDraw object, and that before the display. The handle is forgotten
// while the window still exists, so the registry does not keep one for a destroyed widget.
void DisplayTest::TearDown() {
    primary.reset();
    back.reset();
    dd.reset();
    display->restoreDesktop();
    forgetWidget(handle);
    window.reset();
    display.reset();
}

void DisplayTest::takeScreen(std::int32_t width, std::int32_t height, std::int32_t bpp) {
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    dd->SetDisplayMode(width, height, bpp, 0, 0);
    window->show();
}

DDSURFACEDESC2 DisplayTest::primaryDesc() const {
    DDSURFACEDESC2 d;
    d.flags = kPrimaryDescFlags;
    d.caps = kPrimaryCaps;
    d.backBufferCount = 1;
    return d;
}

// One CreateSurface call makes both surfaces, as the description asks for one back buffer; the
// back buffer is then fetched from the primary.
void DisplayTest::makeChain() {
    DDSURFACEDESC2 d = primaryDesc();
    primary = dd->CreateSurface(d);
    back = primary->GetAttachedSurface(DDSCAPS_BACKBUFFER);
}

// Returns a fixed text when nothing is thrown, so a comparison with the expected message fails
// readably. Exceptions other than Failure pass through.
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.what();
    }
    return "(no failure)";
}

// Goes row by row because the pitch may be larger than the bytes of a row.
void fill(MemorySurface& s, std::uint8_t value) {
    for (std::int32_t y = 0; y < s.height(); ++y)
        std::memset(s.bits() + y * s.pitch(), value, static_cast<std::size_t>(s.width() * s.bytesPerPixel()));
}

// Here x counts bytes, not pixels: at 32 bits, pixel 5 starts at x = 20. A surface that is not a
// MemorySurface makes the cast throw std::bad_cast.
std::uint8_t byteAt(DirectDrawSurface7& s, std::int32_t x, std::int32_t y) {
    auto& m = dynamic_cast<MemorySurface&>(s);
    return m.bits()[y * m.pitch() + x];
}

void setByte(DirectDrawSurface7& s, std::int32_t x, std::int32_t y, std::uint8_t value) {
    auto& m = dynamic_cast<MemorySurface&>(s);
    m.bits()[y * m.pitch() + x] = value;
}

} // namespace ripple::qt::test
