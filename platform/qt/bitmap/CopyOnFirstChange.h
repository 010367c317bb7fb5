#pragma once

// A file's bytes as a reader is to be given them, with some pieces left out
// or put in place of others: a copy, made at the first change only (most
// files need none and are handed over as they are), and one copy whatever the
// number of changes. The changes come in the order of the file, each past
// the one before; the bytes between them are copied as they are.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

class CopyOnFirstChange {
public:
    // file must outlive this.
    explicit CopyOnFirstChange(std::span<const std::uint8_t> file) : file_(file) {}

    // Copies the file up to from and passes over [from, to): the caller then
    // appends what stands there instead, if anything, to the copy returned.
    QByteArray& replace(std::size_t from, std::size_t to);

    void drop(std::size_t from, std::size_t to) { replace(from, to); }

    void replaceByte(std::size_t at, std::uint8_t value) { replace(at, at + 1).append(static_cast<char>(value)); }

    bool changed() const { return changed_; }

    // The copy of the file's first end bytes with the changes made; null when
    // none was.
    QByteArray finish(std::size_t end);

private:
    std::span<const std::uint8_t> file_;
    QByteArray copy_;
    bool changed_ = false;
    std::size_t copied_ = 0; // the file's bytes before this are in the copy, or passed over
};

} // namespace ripple::qt
