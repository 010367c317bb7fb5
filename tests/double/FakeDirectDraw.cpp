/*
 * Stands in for DirectDraw in memory, so that tests can drive drawing code without a real display.
 * DirectDrawCreate gives a device, which in turn makes surfaces and mode lists; all of them hold
 * the same FakeWorld, where the display mode, the flipping chain and the flip count live.
 * Operations report themselves to that world as a text entry before they check anything, so a
 * refused call is reported too, and refusals are thrown as Failure. Surfaces leave most of the
 * pixel work to MemorySurface. The order matters: the exclusive full-screen level comes first,
 * then a display mode, then the primary surface with its back buffer.
 */
#include "tests/double/FakeDirectDraw.h"

#include "platform/Failure.h"
#include "tests/double/Entry.h"
#include "tests/double/FakeWorld.h"

#include <algorithm>

namespace ripple::fake {

namespace {

// The four numbers go to entry() as one ready-joined argument, so its commas and these together
// give the flat form: name_ "file1" with 0,0,640,480 reads Lock(file1,0,0,640,480).
std::string rectArgs(const RECT& r) {
    return decimal(r.Left) + "," + decimal(r.Top) + "," + decimal(r.Right) + "," + decimal(r.Bottom);
}

// Accepts any surface, as BltFast may be handed a null source or one that is not a FakeSurface;
// the entry can then still be written, and the base class decides what to do with it.
std::string surfaceName(const SurfacePtr& s) {
    if (!s) return "none";
    if (auto* f = dynamic_cast<FakeSurface*>(s.get())) return f->name();
    return "foreign";
}

} // namespace

// ---- FakeSurface -----------------------------------------------------------

FakeSurface::FakeSurface(std::shared_ptr<FakeWorld> world, std::string name, std::int32_t width, std::int32_t height,
                         std::int32_t bitsPerPixel, std::int32_t caps, std::shared_ptr<FakeSurface> attached)
    : MemorySurface(width, height, bitsPerPixel, caps), world_(std::move(world)), name_(std::move(name)),
      attached_(std::move(attached)) {}

void FakeSurface::Lock(const RECT& rect, DDSURFACEDESC2& desc, std::int32_t flags, std::int32_t event) {
    world_->call(entry("Lock", {name_, rectArgs(rect)}));
    // The base fills the description through GetSurfaceDesc; that is not a call of the program's.
    inLock_ = true;
    try {
        MemorySurface::Lock(rect, desc, flags, event);
    } catch (...) {
        // Cleared on failure too: left set, it would keep every later GetSurfaceDesc on this
        // surface out of the log.
        inLock_ = false;
        throw;
    }
    inLock_ = false;
}

ByteGrid FakeSurface::GetLockedArray() {
    world_->call(entry("GetLockedArray", {name_}));
    return MemorySurface::GetLockedArray();
}

void FakeSurface::Unlock(const RECT& rect) {
    world_->call(entry("Unlock", {name_, rectArgs(rect)}));
    MemorySurface::Unlock(rect);
}

SurfacePtr FakeSurface::GetAttachedSurface(std::int32_t caps) {
    world_->call(entry("GetAttachedSurface", {name_, decimal(caps)}));
    // Only a request for exactly DDSCAPS_BACKBUFFER gets the attached surface; with other bits
    // added, or nothing attached, the base class answers.
    if (attached_ && caps == DDSCAPS_BACKBUFFER) return attached_;
    return MemorySurface::GetAttachedSurface(caps);
}

void FakeSurface::GetSurfaceDesc(DDSURFACEDESC2& desc) {
    if (!inLock_) world_->call(entry("GetSurfaceDesc", {name_}));
    MemorySurface::GetSurfaceDesc(desc);
}

void FakeSurface::SetFontTransparency(bool transparent) {
    world_->call(entry("SetFontTransparency", {name_, transparent ? "1" : "0"}));
    MemorySurface::SetFontTransparency(transparent);
}

void FakeSurface::SetForeColor(Colour colour) {
    world_->call(entry("SetForeColor", {name_, decimal(colour.r), decimal(colour.g), decimal(colour.b)}));
    MemorySurface::SetForeColor(colour);
}

void FakeSurface::DrawText(std::int32_t x, std::int32_t y, std::string_view text, bool atCurrentPosition) {
    world_->call(entry("DrawText", {name_, decimal(x), decimal(y), text}));
    if (atCurrentPosition) throw Failure("DrawText: drawing at the current position is not supported");
    requireUsable("DrawText");
    // No pixels change here: the text is kept together with the colour and transparency in force
    // now, so a later SetForeColor does not alter what was already drawn.
    texts_.push_back({x, y, std::string(text), foreColor(), fontTransparent()});
}

std::int32_t FakeSurface::BltFast(std::int32_t x, std::int32_t y, const SurfacePtr& source, const RECT& sourceRect,
                                  std::int32_t flags) {
    world_->call(entry("BltFast", {name_, decimal(x), decimal(y), surfaceName(source), rectArgs(sourceRect)}));
    return MemorySurface::BltFast(x, y, source, sourceRect, flags);
}

// A null target means the attached back buffer, the only one accepted. All checks come before the
// swap, so a refused flip moves no pixels and is not counted.
void FakeSurface::Flip(const SurfacePtr& target, std::int32_t) {
    world_->call(entry("Flip", {name_}));
    if (!attached_) throw Failure("Flip: " + name_ + " is not a flipping surface");
    if (target) throw Failure("Flip: only the attached back buffer can be flipped to");
    requireUsable("Flip");
    if (attached_->isLost()) throw Failure("Flip: the back buffer is lost");
    if (attached_->isLocked()) throw Failure("Flip: the back buffer is locked");
    const std::size_t bytes = static_cast<std::size_t>(pitch()) * static_cast<std::size_t>(height());
    // The bytes change places, not the surface objects: a pointer to the back buffer obtained
    // earlier stays valid as the back buffer and now holds what was in front. The length is taken
    // from this surface alone, which is enough because CreateSurface gives both the same size and
    // depth.
    std::swap_ranges(bits(), bits() + bytes, attached_->bits());
    ++world_->display.flips_;
}

// ---- FakeEnumModes ---------------------------------------------------------

FakeEnumModes::FakeEnumModes(std::shared_ptr<FakeWorld> world, std::vector<DDSURFACEDESC2> items)
    : world_(std::move(world)), items_(std::move(items)) {}

std::int32_t FakeEnumModes::GetCount() {
    world_->call("GetCount");
    return static_cast<std::int32_t>(items_.size());
}

void FakeEnumModes::GetItem(std::int32_t i, DDSURFACEDESC2& desc) {
    world_->call(entry("GetItem", {decimal(i)}));
    // Items count from 1: of three, 1 to 3 are valid, 1 reads items_[0], and 0 or 4 throws.
    if (i < 1 || static_cast<std::size_t>(i) > items_.size())
        throw Failure("GetItem: no item " + decimal(i) + " of " + decimal(static_cast<std::int64_t>(items_.size())));
    const DDSURFACEDESC2& item = items_[static_cast<std::size_t>(i - 1)];
    // Just these three fields are written; the rest of the caller's description stays as it was.
    desc.width = item.width;
    desc.height = item.height;
    desc.rgbBitCount = item.rgbBitCount;
}

// ---- FakeDirectDraw7 -------------------------------------------------------

FakeDirectDraw7::FakeDirectDraw7(std::shared_ptr<FakeWorld> world) : world_(std::move(world)) {}

void FakeDirectDraw7::SetCooperativeLevel(WindowHandle window, std::int32_t flags) {
    world_->call(entry("SetCooperativeLevel", {world_->windowName(window), decimal(flags)}));
    if (!world_->liveHandles.contains(window))
        throw Failure("SetCooperativeLevel: no window with handle " + decimal(window));
    // Checked before any state changes, so a refused call leaves the level, the surfaces and the
    // exclusive window alone.
    if (flags != DDSCL_NORMAL && flags != kFullScreenExclusiveLevel)
        throw Failure("SetCooperativeLevel: unsupported flags " + decimal(flags));
    // Leaving exclusive mode loses the flipping chain, as on the real device.
    if (level_ == kFullScreenExclusiveLevel && flags != kFullScreenExclusiveLevel) {
        world_->display.loseSurfaces();
        world_->display.exclusiveWindow_.reset();
    }
    // Asking again for the exclusive level with another window moves the ownership without losing
    // the surfaces.
    if (flags == kFullScreenExclusiveLevel) world_->display.exclusiveWindow_ = world_->windowName(window);
    level_ = flags;
}

void FakeDirectDraw7::SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::int32_t,
                                     std::int32_t) {
    world_->call(entry("SetDisplayMode", {decimal(width), decimal(height), decimal(bitsPerPixel)}));
    const std::string mode = decimal(width) + "x" + decimal(height) + " at " + decimal(bitsPerPixel) + " bits";
    if (level_ != kFullScreenExclusiveLevel)
        throw Failure("SetDisplayMode: " + mode + " needs the exclusive full-screen level");
    const DisplayMode wanted{width, height, bitsPerPixel};
    const auto& modes = world_->display.modes();
    if (std::find(modes.begin(), modes.end(), wanted) == modes.end())
        throw Failure("SetDisplayMode: " + mode + " is not a mode of this display");
    // Read by CreateSurface for the size and depth of the chain; surfaces made earlier are not
    // resized.
    world_->display.currentMode_ = wanted;
}

SurfacePtr FakeDirectDraw7::CreateSurface(DDSURFACEDESC2& desc) {
    world_->call(entry("CreateSurface", {decimal(desc.flags), decimal(desc.caps), decimal(desc.backBufferCount)}));
    if (desc.flags != kPrimaryDescFlags || desc.caps != kPrimaryCaps || desc.backBufferCount != 1)
        throw Failure("CreateSurface: only a primary surface with one back buffer is supported");
    if (level_ != kFullScreenExclusiveLevel) throw Failure("CreateSurface: needs the exclusive full-screen level");
    const auto& mode = world_->display.currentMode();
    if (!mode) throw Failure("CreateSurface: no display mode has been set");
    FakeDisplay& d = world_->display;
    // The back buffer is made first because the primary takes it in its constructor, and its
    // presence there is what lets Flip work.
    auto back = std::make_shared<FakeSurface>(world_, d.nextSurfaceName("back"), mode->width, mode->height,
                                              mode->bitsPerPixel, DDSCAPS_BACKBUFFER);
    auto primary = std::make_shared<FakeSurface>(world_, d.nextSurfaceName("primary"), mode->width, mode->height,
                                                 mode->bitsPerPixel, kPrimaryCaps, back);
    d.primary_ = primary;
    d.back_ = back;
    return primary;
}

SurfacePtr FakeDirectDraw7::CreateSurfaceFromFile(const std::string& path, DDSURFACEDESC2& desc) {
    world_->call(entry("CreateSurfaceFromFile", {path}));
    FakeDisplay& d = world_->display;
    if (d.missing_.contains(path)) throw Failure("no such file: " + path);
    if (desc.flags != kFileSurfaceFlags || desc.caps != DDSCAPS_SYSTEMMEMORY)
        throw Failure("CreateSurfaceFromFile: only a system-memory surface of a given size is supported");
    auto s = std::make_shared<FakeSurface>(world_, d.nextSurfaceName("file"), desc.width, desc.height, 8,
                                           DDSCAPS_SYSTEMMEMORY);
    // A path without a seed of its own gets 0, so its pattern is still the same each time.
    const auto seed = d.seeds_.contains(path) ? d.seeds_.at(path) : std::uint8_t{0};
    // Rows start pitch() bytes apart, which may exceed the width: with a pitch of 644, pixel (2,1)
    // is byte 646. Any padding after a row is not written.
    for (std::int32_t y = 0; y < desc.height; ++y)
        for (std::int32_t x = 0; x < desc.width; ++x)
            s->bits()[y * s->pitch() + x] = FakeDisplay::patternByte(x, y, seed);
    d.lastFile_ = s;
    return s;
}

// The flags are logged but filter nothing, and the description passed in is ignored: the list
// holds all the display's modes, copied at this moment.
std::shared_ptr<DirectDrawEnumModes> FakeDirectDraw7::GetDisplayModesEnum(std::int32_t flags, DDSURFACEDESC2&) {
    world_->call(entry("GetDisplayModesEnum", {decimal(flags)}));
    std::vector<DDSURFACEDESC2> items;
    for (const DisplayMode& m : world_->display.modes()) {
        DDSURFACEDESC2 item;
        item.width = m.width;
        item.height = m.height;
        item.rgbBitCount = m.bitsPerPixel;
        items.push_back(item);
    }
    return std::make_shared<FakeEnumModes>(world_, std::move(items));
}

// The answer comes from the display and not from level_, so the status does not depend on the
// level set here.
std::int32_t FakeDirectDraw7::TestCooperativeLevel() {
    world_->call("TestCooperativeLevel");
    return world_->display.nextCooperativeStatus();
}

// Restores the two surfaces of the chain one by one, skipping either if there is none; surfaces
// loaded from files are not touched.
void FakeDirectDraw7::RestoreAllSurfaces() {
    world_->call("RestoreAllSurfaces");
    if (level_ != kFullScreenExclusiveLevel) throw Failure("RestoreAllSurfaces: needs the exclusive full-screen level");
    if (auto p = world_->display.primary()) p->restore();
    if (auto b = world_->display.back()) b->restore();
}

void FakeDirectDraw7::RestoreDisplayMode() {
    world_->call("RestoreDisplayMode");
    // With no mode set, CreateSurface throws until SetDisplayMode is called again; the cooperative
    // level stays as it is.
    world_->display.currentMode_.reset();
}

// ---- FakeDirectX7 ----------------------------------------------------------

std::shared_ptr<DirectDraw7> FakeDirectX7::DirectDrawCreate(const std::string& guid) {
    // The default device is logged as the bare name, without parentheses; a named one is logged
    // with its guid and then refused. Each successful call gives a new device with its own level
    // but the same world.
    world_->call(guid.empty() ? std::string("DirectDrawCreate") : entry("DirectDrawCreate", {guid}));
    if (!guid.empty()) throw Failure("DirectDrawCreate: no display device " + guid);
    return std::make_shared<FakeDirectDraw7>(world_);
}

} // namespace ripple::fake
