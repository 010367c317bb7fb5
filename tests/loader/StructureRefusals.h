#pragma once

// The two tables of files the structure walks of PNG, GIF and JPEG refuse
// (StructureRefusalTest.cpp): each format's sound file cut at every length,
// and its broken files with the reason each is refused for. Each format's
// cases are made beside its other tests, from the same pictures.

#include "LoaderTestSupport.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ripple::test {

// A format's sound file, to be cut.
struct CutCase {
    std::string format;
    std::function<Bytes()> file;
    std::size_t shortestCut; // the signature's length: shorter, the file is no file of the format
    // The length of what closes a file of the format off, the file's own last
    // bytes: the IEND chunk, the trailer, the end marker.
    std::size_t endLength;
    // The end may follow fill bytes (0xff): a cut closed off then gives back
    // the picture too.
    bool fillBeforeTheEnd = false;
};

// A broken file of a format and the reason it is refused for.
struct FormatFault {
    std::string format;
    FaultCase fault;
};

inline std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.format; }
inline std::ostream& operator<<(std::ostream& os, const FormatFault& c) { return os << c.format << " " << c.fault; }

CutCase pngCut();
CutCase gifCut();
CutCase jpegCut();

std::vector<FormatFault> pngFaults();
std::vector<FormatFault> gifFaults();
std::vector<FormatFault> jpegFaults();

} // namespace ripple::test
