/*
 * Keeps the rules for injected failures and decides, for one log entry at a time, whether the call
 * fails. Arming a rule replaces the one with the same key; check() then counts down the matching
 * rules and throws for at most one of them.
 */
#include "tests/double/Faults.h"

#include "platform/Failure.h"
#include "tests/double/CallLog.h"

#include <new>
#include <stdexcept>

namespace ripple::fake {

void Faults::failAt(std::string key, std::int64_t n) {
    if (n < 1) throw std::invalid_argument("failAt: n counts from 1");
    rules_[std::move(key)] = Rule{n, false};
}

void Faults::runOutOfMemoryAt(std::string key, std::int64_t n) {
    if (n < 1) throw std::invalid_argument("runOutOfMemoryAt: n counts from 1");
    rules_[std::move(key)] = Rule{n, false, true};
}

void Faults::failAlways(std::string key) { rules_[std::move(key)] = Rule{0, true}; }

void Faults::clear(std::string_view key) {
    if (auto it = rules_.find(key); it != rules_.end()) rules_.erase(it);
}

bool Faults::matches(std::string_view key, std::string_view entry) {
    // A key without '(' must equal the whole name, while "Lock(file2" also matches an entry that
    // begins "Lock(file21".
    if (key.find('(') != std::string_view::npos) return entry.starts_with(key);
    return CallLog::nameOf(entry) == key;
}

void Faults::check(std::string_view entry) {
    // Every matching rule counts this call, even when an earlier one fires.
    std::string firedKey;
    bool outOfMemory = false;
    for (auto it = rules_.begin(); it != rules_.end();) {
        bool fire = false;
        if (matches(it->first, entry)) {
            if (it->second.always) {
                fire = true;
            } else if (--it->second.remaining == 0) {
                fire = true;
                // The map is walked in key order, so when "Lock" and "Lock(file2" run out on the
                // same call, "Lock" names the failure and picks the exception, and both rules go.
                if (firedKey.empty()) {
                    firedKey = it->first;
                    outOfMemory = it->second.outOfMemory;
                }
                it = rules_.erase(it);
                continue;
            }
        }
        if (fire && firedKey.empty()) firedKey = it->first;
        ++it;
    }
    if (firedKey.empty()) return;
    fired_.emplace_back(entry);
    if (outOfMemory) throw std::bad_alloc();
    throw Failure("injected: " + firedKey);
}

} // namespace ripple::fake
