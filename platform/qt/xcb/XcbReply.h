#pragma once

// XCB's replies, events and errors are malloc'd for the caller to free:
// held here, they are freed however the holder goes.

#include <cstdlib>
#include <memory>

namespace ripple::qt {

struct FreeXcbReply {
    void operator()(void* p) const { std::free(p); }
};
template <class Reply>
using XcbReply = std::unique_ptr<Reply, FreeXcbReply>;

} // namespace ripple::qt
