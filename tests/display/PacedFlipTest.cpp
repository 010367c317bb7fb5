// The flip every host shares: when it waits, that it exchanges the pages and
// shows the new front buffer, and that the refresh hears of every frame.

#include "platform/qt/display/presenting/PacedFlip.h"
#include "platform/MemorySurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ripple::qt {
namespace {

// Only counts the calls and returns at once, so a case that waits takes no real time and the
// number of waits can be checked exactly.
struct CountingRefresh : RefreshSource {
    int waits = 0;
    int presented = 0;
    void waitForNextRefresh() override { ++waits; }
    void framePresented() override { ++presented; }
};

struct ShowingPresenter : FramePresenter {
    bool paces = false;
    std::shared_ptr<const MemorySurface> shown;
    // Locking turns the weak pointer into an owning one, so the surface stays alive for the later
    // comparison; an expired pointer would leave shown null.
    void showFrame(std::weak_ptr<const MemorySurface> front) override { shown = front.lock(); }
    bool pacesFlips() const override { return paces; }
};

struct PaceCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool presenter;
    bool swapPaces;
    bool refreshPacesEveryFlip;
    bool wait;
    // The number of waits expected from the one flip.
    int waits;
};

class PacedFlipWaits : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PacedFlipWaits, UnlessTheSwapPacesOrNoWaitIsAsked) {
    const PaceCase& c = GetParam();
    CountingRefresh refresh;
    ShowingPresenter presenter;
    presenter.paces = c.swapPaces;
    auto front = std::make_shared<MemorySurface>(4, 2);
    MemorySurface back(4, 2);
    // Marks the back buffer's first pixel, so that the exchange can be seen in the front one.
    back.bits()[0] = 7;

    pacedFlip({&refresh, c.refreshPacesEveryFlip}, c.presenter ? &presenter : nullptr, front, back, c.wait);

    EXPECT_EQ(refresh.waits, c.waits);
    // Expected in every case, also without a presenter or a wait.
    EXPECT_EQ(refresh.presented, 1);
    EXPECT_EQ(front->bits()[0], 7) << "the back buffer's frame is the front one now";
    if (c.presenter) {
        // Compares pointers: a copy with the same pixels would fail.
        EXPECT_EQ(presenter.shown, front);
    }
}

// The third and fourth cases differ only in refreshPacesEveryFlip: a swap that paces brings the
// waits to 0, and the flag brings them back to 1.
INSTANTIATE_TEST_SUITE_P(Paces, PacedFlipWaits,
                         ::testing::Values(PaceCase{"NoPresenterYet", false, false, false, true, 1},
                                           PaceCase{"PresenterThatDoesNotPace", true, false, false, true, 1},
                                           PaceCase{"SwapThatPaces", true, true, false, true, 0},
                                           PaceCase{"OwnRefreshOverASwapThatPaces", true, true, true, true, 1},
                                           PaceCase{"FlipThatDoesNotWait", true, false, false, false, 0}),
                         [](const ::testing::TestParamInfo<PaceCase>& param) { return std::string(param.param.name); });

TEST(PacedFlip, AnUnpacedFlipStillExchangesAndShows) {
    ShowingPresenter presenter;
    auto front = std::make_shared<MemorySurface>(4, 2);
    MemorySurface back(4, 2);
    back.bits()[0] = 9;
    // The empty first argument names no refresh source, so the flip has to work without one to
    // wait for or notify.
    pacedFlip({}, &presenter, front, back);
    EXPECT_EQ(front->bits()[0], 9);
    EXPECT_EQ(presenter.shown, front);
}

} // namespace
} // namespace ripple::qt
