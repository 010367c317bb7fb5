#include "ripple/RippleUnit.h"

#include "platform/Failure.h"
#include "ripple/Capture.h"
#include "ripple/FramePlan.h"
#include "ripple/FrameRewrite.h"
#include "ripple/SineWindow.h"
#include "ripple/WaveTables.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

namespace ripple {

struct RippleUnit::State {
    std::function<void()> endit;
    WaveTables wave;
    SineWindow sine;
    // Keeps counting from session to session.
    std::int64_t Phase = 0;
    OwnedByteGrid Backup;
    // None while no session has started, after a session start that failed,
    // and for a capture the fast rewrite does not cover.
    std::optional<FramePlan> plan;
    DDSURFACEDESC2 ddsdLock;

    // Backup holds x 0..2W of a capture W wide.
    std::int32_t captureWidth() const { return Backup.width() > 0 ? (Backup.width() - 1) / 2 : 0; }
};

RippleUnit::RippleUnit(std::function<void()> endit) : state_(std::make_unique<State>()) {
    state_->endit = std::move(endit);
}

RippleUnit::~RippleUnit() = default;

void RippleUnit::InitWave(float& Frequency, SurfacePtr& surface, RECT& rLock) {
    State& s = *state_;
    // The previous session's plan goes first: should this start fail, the
    // frames after it take the checked path over whatever tables it left.
    s.plan.reset();
    buildWave(s.wave, s.sine, Frequency, rLock);
    captureBackdrop(s.Backup, surface, rLock);
    s.plan = FramePlan::forCapture(rLock, s.Backup, s.wave);
}

void RippleUnit::ProcessMemory(SurfacePtr& surface, RECT& rArea) {
    State& s = *state_;
    try {
        // The counter wraps around instead of overflowing, so no frame ever
        // fails because of the phase.
        s.Phase = static_cast<std::int64_t>(static_cast<std::uint64_t>(s.Phase) + 1);
        s.sine.advance(s.Phase, s.wave.Freq);

        require(surface, "Lock: there is no surface").Lock(rArea, s.ddsdLock, DDLOCK_WAIT, 0);
        const ByteGrid Pixels = surface->GetLockedArray();
        if (s.plan && planCovers(*s.plan, Pixels, rArea)) rewriteFromPlan(*s.plan, s.sine, Pixels);
        else rewriteChecked(s.wave, s.sine, s.Backup, s.captureWidth(), Pixels, rArea);
        surface->Unlock(rArea);
    } catch (const Failure&) {
        endAfterFailure(surface, rArea);
    } catch (const std::bad_alloc&) {
        // Out of memory inside the platform is a failure like any other here.
        endAfterFailure(surface, rArea);
    }
}

void RippleUnit::endAfterFailure(SurfacePtr& surface, RECT& rArea) {
    // Unlocks whether or not the surface is locked; a failure here leaves
    // ProcessMemory, and then the session is not ended.
    require(surface, "Unlock: there is no surface").Unlock(rArea);
    state_->endit();
}

RippleUnit::Short RippleUnit::CX() const { return state_->wave.CX; }
RippleUnit::Short RippleUnit::CY() const { return state_->wave.CY; }
RippleUnit::Short RippleUnit::MaxDist() const { return state_->wave.MaxDist; }
std::int32_t RippleUnit::distTableColumns() const { return state_->wave.columns; }
std::int32_t RippleUnit::distTableRows() const { return state_->wave.rows; }

RippleUnit::Short RippleUnit::DistTable(std::int32_t x, std::int32_t y) const {
    const WaveTables& wave = state_->wave;
    if (x < 0 || y < 0 || x >= wave.columns || y >= wave.rows)
        throw Failure("DistTable: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the table");
    return wave.distAt(x, y);
}

std::int32_t RippleUnit::sineTableSize() const { return state_->sine.size(); }

RippleUnit::Short RippleUnit::SineTable(std::int32_t k) const {
    if (k < 0 || k >= state_->sine.size()) throw Failure("SineTable: " + std::to_string(k) + " is outside the table");
    return state_->sine.at(k);
}

float RippleUnit::Freq() const { return state_->wave.Freq; }
std::int64_t RippleUnit::Phase() const { return state_->Phase; }

void RippleUnit::setPhase(std::int64_t phase) {
    state_->Phase = phase;
    state_->sine.invalidate();
}

const OwnedByteGrid& RippleUnit::Backup() const { return state_->Backup; }
const DDSURFACEDESC2& RippleUnit::ddsdLock() const { return state_->ddsdLock; }

} // namespace ripple
