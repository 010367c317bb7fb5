#include "bench/StraightPort.h"

#include <cmath>

namespace ripple::bench {

namespace {
double squared(checked::Short v) { return static_cast<double>(v) * static_cast<double>(v); }
} // namespace

StraightPort::StraightPort(const ByteGrid& Pixels, std::int32_t W, std::int32_t H, float Freq)
    : W_(checked::toShort(W)), H_(checked::toShort(H)), CX_(checked::add(checked::halve(W_), 1)),
      CY_(checked::add(checked::halve(H_), 1)),
      MaxDist_(checked::roundToShort(std::sqrt(squared(CY_) + squared(CX_)) + 2.0)), rows_(CY_ + 1), Freq_(Freq),
      DistTable_(static_cast<std::size_t>(CX_ + 1) * static_cast<std::size_t>(rows_)),
      SineTable_(static_cast<std::size_t>(MaxDist_) + 1), Backup_(2 * W + 1, 2 * H + 1) {
    for (Short y = 0; y <= CY_; y = checked::add(y, 1))
        for (Short x = 0; x <= CX_; x = checked::add(x, 1))
            DistTable_[static_cast<std::size_t>(x * rows_ + y)] =
                checked::roundToShort(std::sqrt(squared(y) + squared(x)));
    for (Short x = 0; x < W_; x = checked::add(x, 1))
        for (Short y = 0; y < H_; y = checked::add(y, 1)) Backup_(x, y) = Pixels(x, y);
}

void StraightPort::frame(const ByteGrid& Pixels) {
    Phase_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(Phase_) + 1);
    for (Short k = 0; k <= MaxDist_; k = checked::add(k, 1)) {
        const auto diff =
            static_cast<std::int64_t>(static_cast<std::uint64_t>(std::int64_t{k}) - static_cast<std::uint64_t>(Phase_));
        SineTable_[static_cast<std::size_t>(k)] =
            checked::roundToShort(std::sin(static_cast<double>(diff) * static_cast<double>(Freq_)) * 15.0);
    }
    const Short lastX = checked::sub(W_, 1);
    const Short lastY = checked::sub(H_, 1);
    for (Short X = 0; X <= lastX; X = checked::add(X, 1)) {
        for (Short Y = 1; Y <= lastY; Y = checked::add(Y, 1)) {
            const Short dx = checked::abs(checked::sub(X, CX_));
            const Short dy = checked::abs(checked::sub(Y, CY_));
            const Short d = DistTable_[static_cast<std::size_t>(dx * rows_ + dy)];
            Short h = checked::sub(X, SineTable_[static_cast<std::size_t>(d)]);
            if (h < 0) h = checked::abs(h);
            if (W_ == 1) h = 0;
            while (h >= W_) {
                h = checked::sub(checked::mul(2, checked::sub(W_, 1)), h);
                if (h < 0) h = checked::abs(h);
            }
            Pixels(X, Y) = Backup_(h, Y);
        }
    }
}

} // namespace ripple::bench
