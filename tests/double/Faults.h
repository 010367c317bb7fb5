#pragma once

// Failures injected into the fakes. A rule is keyed by an operation name
// ("Lock") or by the beginning of a log entry that contains its '('
// ("Lock(file2", "SetCooperativeLevel(Form1,8)"). Every fake operation passes
// its log entry to check() after recording it; a rule that fires raises
// ripple::Failure("injected: <key>") from that operation, before it does
// anything else; a rule made by runOutOfMemoryAt() raises std::bad_alloc
// instead, as an allocation deep inside the platform would.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ripple::fake {

class Faults {
public:
    // The nth matching call made after this one (n = 1: the next) fails; the
    // rule then goes away. Replaces any rule with the same key.
    void failAt(std::string key, std::int64_t n);
    void failNext(std::string key) { failAt(std::move(key), 1); }
    // The same, but the call runs out of memory.
    void runOutOfMemoryAt(std::string key, std::int64_t n);
    // Every matching call fails until clear().
    void failAlways(std::string key);
    void clear(std::string_view key);
    void clearAll() { rules_.clear(); }

    void check(std::string_view entry);

    // The entries of the calls that were made to fail, in order.
    const std::vector<std::string>& fired() const { return fired_; }

private:
    struct Rule {
        std::int64_t remaining = 0; // calls to go; 0 with always set means every call
        bool always = false;
        bool outOfMemory = false;
    };
    static bool matches(std::string_view key, std::string_view entry);

    std::map<std::string, Rule, std::less<>> rules_;
    std::vector<std::string> fired_;
};

} // namespace ripple::fake
