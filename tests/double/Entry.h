#pragma once

// Builds log entries: name(arg,arg,...), numbers written with decimal().

#include "platform/Format.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace ripple::fake {

inline std::string entry(std::string_view name, std::initializer_list<std::string_view> args) {
    std::string out(name);
    out += '(';
    bool first = true;
    for (std::string_view a : args) {
        if (!first) out += ',';
        out += a;
        first = false;
    }
    out += ')';
    return out;
}

} // namespace ripple::fake
