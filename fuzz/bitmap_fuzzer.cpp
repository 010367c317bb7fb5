// Feeds arbitrary bytes to the bitmap loader. Every input must either load
// or fail with a Failure: anything else (a crash, a sanitizer report, another
// exception) is a bug.

#include "platform/Failure.h"
#include "platform/qt/bitmap/BitmapLoaderDetail.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Qt's image handlers warn about every broken file; at this rate that is
    // only noise.
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The picture is decoded alike for every depth, so each input is loaded
    // at one, told by its last byte: decoding it again for the other would
    // only double the time, and the fuzzer reaches both through its inputs.
    const std::int32_t bitsPerPixel = size > 0 && (data[size - 1] & 1) != 0 ? 8 : 32;
    try {
        ripple::qt::detail::loadBitmapFromBytes(bytes, "input", 64, 48, bitsPerPixel);
    } catch (const ripple::Failure&) {
    }
    return 0;
}
