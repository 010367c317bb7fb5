#pragma once

// The record of every call the fakes got, in order. Each entry is the
// operation's name, followed by its main arguments in parentheses, separated
// by commas and without spaces, for example
//   SetCooperativeLevel(Form1,81)   SetDisplayMode(640,480,8)
//   Lock(file1,0,0,640,480)         DrawText(back1,10,460,Frames per Second 000.000)
//   pump(3)                         click(Form1)      click(Form2.Command1)
// Surfaces are named by role and number: primary1, back1, file1, file2, ...
// Windows are named by their form name; a handle the fakes do not know is
// written as a number.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ripple::fake {

class CallLog {
public:
    void record(std::string entry) { entries_.push_back(std::move(entry)); }
    void clear() { entries_.clear(); }

    const std::vector<std::string>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    // The part of an entry before its '(' (the whole entry when it has none).
    static std::string_view nameOf(std::string_view entry);

    // Entries from index `from` on; with a mark taken by size() earlier this is
    // "what happened since".
    std::vector<std::string> since(std::size_t from) const;
    // The operation names only, from index `from` on.
    std::vector<std::string> names(std::size_t from = 0) const;
    // Entries that begin with prefix ("Lock" matches every Lock, "Lock(file2"
    // only those of file2).
    std::vector<std::string> startingWith(std::string_view prefix, std::size_t from = 0) const;
    std::size_t count(std::string_view prefix, std::size_t from = 0) const;
    // Entries whose operation name is one of names, in order.
    std::vector<std::string> only(std::initializer_list<std::string_view> names, std::size_t from = 0) const;
    // Entries whose operation name is none of names, in order.
    std::vector<std::string> without(std::initializer_list<std::string_view> names, std::size_t from = 0) const;

    // One entry per line, for failure messages.
    std::string text(std::size_t from = 0) const;

private:
    std::vector<std::string> entries_;
};

} // namespace ripple::fake
