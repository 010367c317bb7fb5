#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ripple {

// A two-dimensional view of 8-bit values: (x, y) is byte x of row y.
// Indexing is not range-checked; callers keep to the ranges they document.
class ByteGrid {
public:
    ByteGrid() = default;
    ByteGrid(std::uint8_t* origin, std::ptrdiff_t pitch, std::int32_t width, std::int32_t height)
        : origin_(origin), pitch_(pitch), width_(width), height_(height) {}

    std::uint8_t& operator()(std::int32_t x, std::int32_t y) const { return origin_[y * pitch_ + x]; }
    std::uint8_t* row(std::int32_t y) const { return origin_ + y * pitch_; }

    std::uint8_t* origin() const { return origin_; }
    std::ptrdiff_t pitch() const { return pitch_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool empty() const { return origin_ == nullptr; }

private:
    std::uint8_t* origin_ = nullptr;
    std::ptrdiff_t pitch_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// A byte grid that owns its storage, zero-filled when made.
class OwnedByteGrid {
public:
    OwnedByteGrid() = default;
    OwnedByteGrid(std::int32_t width, std::int32_t height)
        : storage_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
          view_(storage_.data(), width, width, height) {}

    OwnedByteGrid(const OwnedByteGrid&) = delete;
    OwnedByteGrid& operator=(const OwnedByteGrid&) = delete;
    OwnedByteGrid(OwnedByteGrid&&) noexcept = default;
    OwnedByteGrid& operator=(OwnedByteGrid&&) noexcept = default;

    std::uint8_t& operator()(std::int32_t x, std::int32_t y) const { return view_(x, y); }
    const ByteGrid& view() const { return view_; }
    std::int32_t width() const { return view_.width(); }
    std::int32_t height() const { return view_.height(); }

private:
    std::vector<std::uint8_t> storage_;
    ByteGrid view_;
};

} // namespace ripple
