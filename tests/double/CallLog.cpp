/*
 * Answers questions about the recorded calls by scanning the entries forward from a mark, so
 * results keep call order. Selection works in two ways: by prefix of the whole entry, arguments
 * included, or by exact operation name. The results are copies and stay valid after the log grows
 * or is cleared.
 */
#include "tests/double/CallLog.h"

#include <algorithm>

namespace ripple::fake {

namespace {

bool nameIn(std::string_view entry, std::initializer_list<std::string_view> names) {
    const std::string_view name = CallLog::nameOf(entry);
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// The first '(' ends the name, so parentheses inside drawn text do no harm. The result is a view
// into entry and lives no longer than its characters.
std::string_view CallLog::nameOf(std::string_view entry) {
    const auto open = entry.find('(');
    return open == std::string_view::npos ? entry : entry.substr(0, open);
}

std::vector<std::string> CallLog::since(std::size_t from) const {
    // A mark can lie past the end once clear() has run; begin() + from would then be an invalid
    // iterator.
    if (from >= entries_.size()) return {};
    return {entries_.begin() + static_cast<std::ptrdiff_t>(from), entries_.end()};
}

std::vector<std::string> CallLog::names(std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < entries_.size(); ++i) out.emplace_back(nameOf(entries_[i]));
    return out;
}

std::vector<std::string> CallLog::startingWith(std::string_view prefix, std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < entries_.size(); ++i)
        if (std::string_view(entries_[i]).starts_with(prefix)) out.push_back(entries_[i]);
    return out;
}

std::size_t CallLog::count(std::string_view prefix, std::size_t from) const {
    return startingWith(prefix, from).size();
}

std::vector<std::string> CallLog::only(std::initializer_list<std::string_view> names, std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < entries_.size(); ++i)
        if (nameIn(entries_[i], names)) out.push_back(entries_[i]);
    return out;
}

std::vector<std::string> CallLog::without(std::initializer_list<std::string_view> names, std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < entries_.size(); ++i)
        if (!nameIn(entries_[i], names)) out.push_back(entries_[i]);
    return out;
}

std::string CallLog::text(std::size_t from) const {
    std::string out;
    for (std::size_t i = from; i < entries_.size(); ++i) {
        out += entries_[i];
        out += '\n';
    }
    return out;
}

} // namespace ripple::fake
