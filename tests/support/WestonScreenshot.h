#pragma once

// What weston shows on its output now, taken by its screenshot client
// (weston-screenshooter, which needs weston started with --debug), for the
// tests under tests/wayland/run-under-weston.sh.

#include <QImage>

namespace ripple::test {

// The output as Format_RGB32; raises Failure saying why it could not be taken.
QImage westonScreenshot();

} // namespace ripple::test
