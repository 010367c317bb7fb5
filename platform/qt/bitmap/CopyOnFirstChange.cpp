#include "platform/qt/bitmap/CopyOnFirstChange.h"

#include <utility>

namespace ripple::qt {

QByteArray& CopyOnFirstChange::replace(std::size_t from, std::size_t to) {
    // One reservation, of the whole file: a copy is seldom longer.
    if (!std::exchange(changed_, true)) copy_.reserve(static_cast<qsizetype>(file_.size()));
    copy_.append(reinterpret_cast<const char*>(file_.data() + copied_), static_cast<qsizetype>(from - copied_));
    copied_ = to;
    return copy_;
}

QByteArray CopyOnFirstChange::finish(std::size_t end) {
    if (!changed()) return {};
    replace(end, end);
    return std::move(copy_);
}

} // namespace ripple::qt
