// What the structure walks refuse, one table over PNG, GIF and JPEG for each
// kind of refusal: a file cut short, wherever it is cut, even when the
// format's end closes the cut off; and a broken file, for its reason.

#include "StructureRefusals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ripple::test {
namespace {

using testing::HasSubstr;

class CutFile : public testing::TestWithParam<CutCase> {};

TEST_P(CutFile, IsRefusedWhereverItIsCut) {
    const CutCase& c = GetParam();
    const Bytes file = c.file();
    const Bytes end = slice(file, file.size() - c.endLength, file.size());
    // The whole file with one fill byte before its end.
    const Bytes filled = cut(file, file.size() - c.endLength) + Bytes{0xff} + end;
    for (std::size_t size = c.shortestCut; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_THAT(refusal(cut(file, size)), HasSubstr(": file is truncated ("));
        const Bytes closedOff = cut(file, size) + end;
        if (closedOff == file || (c.fillBeforeTheEnd && closedOff == filled)) continue;
        EXPECT_NE(refusal(closedOff), "loaded");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CutFile, testing::Values(pngCut(), gifCut(), jpegCut()),
                         [](const testing::TestParamInfo<CutCase>& param) { return param.param.format; });

std::vector<FormatFault> everyFault() {
    std::vector<FormatFault> all;
    for (const auto& faults : {pngFaults(), gifFaults(), jpegFaults()})
        all.insert(all.end(), faults.begin(), faults.end());
    return all;
}

class BrokenFile : public testing::TestWithParam<FormatFault> {};

TEST_P(BrokenFile, IsRefusedWithTheReason) {
    const FaultCase& fault = GetParam().fault;
    EXPECT_THAT(refusal(fault.file()), HasSubstr(": " + fault.reason));
}

INSTANTIATE_TEST_SUITE_P(Formats, BrokenFile, testing::ValuesIn(everyFault()),
                         [](const testing::TestParamInfo<FormatFault>& param) {
                             return param.param.format + "_" + param.param.fault.name;
                         });

} // namespace
} // namespace ripple::test
