#pragma once

// Holds the CMake targets' links against the layering table (LayerTable.h):
// a target stands where its sources do, every library of ours it links must
// stand below it, and one whose layer never sees Qt links no Qt library.
// Targets built from the tests alone are no layer's and link what they need.

#include "BuildTargets.h"

#include <string>
#include <vector>

namespace ripple::layering {

// What is wrong with the links of targets (all of a build's, so that each
// library they link is among them), one line each, naming the target and the
// link. Each target answers for the links it makes itself, and for those of
// the interface libraries it links.
std::vector<std::string> checkLinks(const std::vector<BuildTarget>& targets);

} // namespace ripple::layering
