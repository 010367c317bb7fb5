/*
 * Checks that oneLine() turns control characters and bytes that are not valid UTF-8 into backslash
 * escapes and leaves other text as it is. The cases form a table run through one parameterized
 * test. A separate test follows reportLine() to a stream, where the program's name, a colon, the
 * escaped message and one line break must arrive.
 */
#include "platform/OneLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ripple {
namespace {

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The text is a std::string because one case holds a NUL byte.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string line;
};

class OneLineEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(OneLineEscapes, WhatCouldBreakTheLineOrTheTerminal) { EXPECT_EQ(oneLine(GetParam().text), GetParam().line); }

// An invalid sequence is escaped byte by byte. ED A0 80 would be the surrogate U+D800 and F4 90 80
// 80 would be U+110000, one past the last code point. C2 85 is valid UTF-8 but a control
// character, so it is escaped, while the no-break space C2 A0 stays. Some literals are split
// because a hex escape takes in each hex digit that follows: "\x9f" and "e" in one literal would
// be read as a single number.
INSTANTIATE_TEST_SUITE_P(
    Texts, OneLineEscapes,
    ::testing::Values(EscapeCase{"PlainText", "/home/ann/my photos/sea.png: no such file",
                                 "/home/ann/my photos/sea.png: no such file"},
                      EscapeCase{"LineBreaks", "bad\nname\r.jpg", "bad\\nname\\r.jpg"},
                      EscapeCase{"TabAndEscapeAndDelete", "a\tb\x1b[31mc\x7f", "a\\tb\\x1B[31mc\\x7F"},
                      EscapeCase{"NulInside", std::string("a\0b", 3), "a\\x00b"},
                      EscapeCase{"OtherScriptsStay",
                                 "Bilder/Gr\xc3\xbc\xc3\x9f"
                                 "e \xe6\xb5\xb7 \xf0\x9f\x8c\x8a",
                                 "Bilder/Gr\xc3\xbc\xc3\x9f"
                                 "e \xe6\xb5\xb7 \xf0\x9f\x8c\x8a"},
                      EscapeCase{"Latin1ByteIsNoUtf8", "caf\xe9.png", "caf\\xE9.png"},
                      EscapeCase{"StrayContinuation", "\x80x", "\\x80x"},
                      EscapeCase{"OverlongSlash", "\xc0\xaf", "\\xC0\\xAF"},
                      EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
                      EscapeCase{"AboveTheLastCodePoint", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                      EscapeCase{"CutSequenceAtTheEnd", "sea\xe6\xb5", "sea\\xE6\\xB5"},
                      EscapeCase{"C1ControlCharacter",
                                 "a\xc2\x85"
                                 "b\xc2\xa0"
                                 "c",
                                 "a\\xC2\\x85b\xc2\xa0"
                                 "c"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param) { return std::string(param.param.name); });

TEST(ReportLine, WritesTheProgramAndTheEscapedMessageAsOneLine) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // Longer than the writer's buffer, so that the line is written in several pieces.
    const std::string longName(3000, 'n');
    reportLine("ripple", longName + "\n\xff", stream);
    // A stream that was written to needs a repositioning call before it can be read.
    std::rewind(stream);
    // The line has 8 + 3000 + 2 + 4 + 1 = 3015 bytes, so 4096 would also show surplus output; the
    // resize cuts the string to what was read.
    std::string written(4096, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), stream));
    std::fclose(stream);
    EXPECT_EQ(written, "ripple: " + longName + "\\n\\xFF\n");
}

} // namespace
} // namespace ripple
