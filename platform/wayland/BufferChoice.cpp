/*
 * Picks the lowest free index; with both of two buffers busy, a limit of 3 gives Make at index 2,
 * a limit of 2 Wait.
 */
#include "platform/wayland/BufferChoice.h"

namespace ripple::wayland {

BufferChoice chooseBuffer(const std::vector<bool>& busy, std::size_t most) {
    for (std::size_t i = 0; i < busy.size(); ++i)
        if (!busy[i]) return {BufferChoice::Kind::Reuse, i};
    if (busy.size() < most) return {BufferChoice::Kind::Make, busy.size()};
    return {};
}

} // namespace ripple::wayland
