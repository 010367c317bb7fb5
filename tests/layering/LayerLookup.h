#pragma once

// What the layering table (LayerTable.h) says of a file and of two layers,
// for both checks held against it: the includes and the CMake links.

#include "LayerTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace ripple::layering {

// The layer a file (a path under the source tree) belongs to; null for one
// in no row.
const Layer* layerHolding(std::string_view path);

// Whether upper may use lower: the same layer, or one it builds on, directly
// or through others.
bool mayInclude(const Layer& upper, const Layer& lower);

// "place (what it holds)", for messages.
std::string named(const Layer& layer);

// What is wrong with the table itself: a row built on that has no row of its
// own, a place that appears twice, a layer that stands below itself.
std::vector<std::string> tableFaults();

} // namespace ripple::layering
