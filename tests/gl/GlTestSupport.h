#pragma once

// What the OpenGL tests share: a top-level window of a chosen size to stand
// for a screen, frames with every pixel different from its neighbours, a
// straightforward reference of the sharp scaling, and pictures read back
// from the X server.

#include "platform/MemorySurface.h"
#include "platform/qt/display/presenting/GlPresenter.h"
#include "platform/qt/display/presenting/GlStepFaults.h"
#include "tests/support/NearPictures.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ripple::qt::test {

// The one step of OpenGL that fails, as the platform would make it, from
// the next time it is taken; none: the platform decides.
class FailingGlStep final : public GlStepFaults {
public:
    bool fails(GlStep s) const override { return step == s; }
    std::optional<GlStep> step;
};

// A frameless top-level window at the top-left of the X screen, shown and exposed.
std::unique_ptr<QWidget> shownScreen(QSize size);

// Every byte of the pixels from a fixed sequence, so that neighbours differ.
void fillPattern(MemorySurface& s, std::uint32_t seed);

// The picture of source on a target of the given size: fitted and centred
// with black bars, each target pixel the average of the source over its
// footprint (1/scale of source pixels around the source point under its
// centre), in double precision and rounded to the nearest value.
QImage sharpReference(const MemorySurface& source, QSize target);

// What the X server shows of window, as 0xFFRRGGBB.
QImage screenPictureOf(QWidget& window);

using ripple::test::nearPictures;

// Waits (in the event loop, for at most Qt's usual five seconds) until the
// presenter's window is exposed; false if it never is, or the presenter failed.
bool waitUntilExposed(const GlPresenter& presenter);

// A parameterised test's name: its case's name.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
}

// The lines of text that start with "ripple: ".
int programLines(const std::string& text);

} // namespace ripple::qt::test
