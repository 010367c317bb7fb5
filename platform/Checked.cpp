/*
 * Builds the messages and throws Failure for the inline checks, which have already found the value
 * bad; nothing is tested here and no function returns.
 */
#include "platform/Checked.h"

#include "platform/Failure.h"

#include <string>

namespace ripple::checked {

void failOutOfRange(const char* what, std::int64_t value, std::int64_t lowest, std::int64_t highest) {
    throw Failure(std::string("overflow: ") + what + " gives " + std::to_string(value) + ", outside " +
                  std::to_string(lowest) + ".." + std::to_string(highest));
}

void failRoundingNaN() { throw Failure("overflow: cannot round NaN to an integer"); }

// Shows the value before rounding: 32767.6 appears as 32767.600000.
void failRoundingOutOfRange(double value, std::int64_t lowest, std::int64_t highest) {
    throw Failure("overflow: rounding " + std::to_string(value) + " does not fit " + std::to_string(lowest) + ".." +
                  std::to_string(highest));
}

} // namespace ripple::checked
