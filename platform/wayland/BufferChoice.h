#pragma once

// Which of an output's buffers the next frame is written into. A buffer the
// compositor still holds (attached, not yet released) is never written: the
// compositor may be reading it. When all are held, another is made, up to a
// limit; beyond it the frame waits for a release.

#include <cstddef>
#include <vector>

namespace ripple::wayland {

struct BufferChoice {
    enum class Kind { Reuse, Make, Wait };
    Kind kind = Kind::Wait;
    std::size_t index = 0; // with Reuse: the buffer to write
    friend bool operator==(const BufferChoice&, const BufferChoice&) = default;
};

// busy: for each buffer, whether the compositor holds it. most: how many
// buffers there may be.
BufferChoice chooseBuffer(const std::vector<bool>& busy, std::size_t most);

} // namespace ripple::wayland
