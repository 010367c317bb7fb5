/*
 * Supplies the fake device's defaults, scripted statuses, surface names and picture bytes, and
 * passes a loss on to the surfaces still alive.
 */
#include "tests/double/FakeDisplay.h"

#include "tests/double/Entry.h"
#include "tests/double/FakeDirectDraw.h"

namespace ripple::fake {

FakeDisplay::FakeDisplay() : modes_{{640, 480, 8}, {800, 600, 8}, {640, 480, 16}, {1024, 768, 8}} {}

std::uint8_t FakeDisplay::patternByte(std::int32_t x, std::int32_t y, std::uint8_t seed) {
    // Neighbouring columns and rows differ, so a shifted pixel shows.
    return static_cast<std::uint8_t>((x * 3 + y * 7 + seed) & 0xFF);
}

void FakeDisplay::scriptCooperativeLevel(std::vector<std::int32_t> statuses) {
    statuses_.insert(statuses_.end(), statuses.begin(), statuses.end());
}

std::int32_t FakeDisplay::nextCooperativeStatus() {
    if (statuses_.empty()) return defaultStatus_;
    const std::int32_t s = statuses_.front();
    statuses_.pop_front();
    return s;
}

// Each role counts from 1 separately, giving back1, primary1, back2.
std::string FakeDisplay::nextSurfaceName(const std::string& role) { return role + decimal(++surfaceCounts_[role]); }

void FakeDisplay::loseSurfaces() {
    if (auto p = primary()) p->markLost();
    if (auto b = back()) b->markLost();
}

} // namespace ripple::fake
