/*
 * Answers from the layering table where a file belongs, whether one layer may use another, and
 * what is wrong with the table itself. Layers are told apart by the address of their row, so the
 * pointers given out stand for the table's own rows. The table check reuses the downward search of
 * the include question, run from the lower layer back to the upper.
 */
#include "LayerLookup.h"

#include <algorithm>
#include <functional>
#include <set>

namespace ripple::layering {

namespace {

bool isFolderPlace(std::string_view place) { return place.ends_with('/'); }

const Layer* layerAt(std::string_view place) {
    for (const Layer& layer : layerTable())
        if (layer.place == place) return &layer;
    return nullptr;
}

// The path without the extension of its file name: a source's common name
// with its header.
std::string_view withoutExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder's name, not to an extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

} // namespace

const Layer* layerHolding(std::string_view path) {
    const Layer* best = nullptr;
    for (const Layer& layer : layerTable()) {
        if (!isFolderPlace(layer.place)) {
            // A row for a single file or pair beats any folder row, wherever it stands in the
            // table.
            if (path == layer.place || withoutExtension(path) == layer.place) return &layer;
            continue;
        }
        if (!path.starts_with(layer.place)) continue;
        const bool direct = path.substr(layer.place.size()).find('/') == std::string_view::npos;
        // The longest folder wins; ripple/detail/PixelPath.cpp falls to ripple/ only through
        // withSubfolders.
        if ((direct || layer.withSubfolders) && (best == nullptr || layer.place.size() > best->place.size()))
            best = &layer;
    }
    return best;
}

bool mayInclude(const Layer& upper, const Layer& lower) {
    std::set<const Layer*> seen;
    const std::function<bool(const Layer&)> reaches = [&](const Layer& from) {
        if (&from == &lower) return true;
        // A layer already looked at is not searched again, which also ends the search on a
        // circular table.
        if (!seen.insert(&from).second) return false;
        return std::ranges::any_of(from.buildsOn, [&](std::string_view place) {
            const Layer* next = layerAt(place);
            return next != nullptr && reaches(*next);
        });
    };
    return reaches(upper);
}

std::string named(const Layer& layer) { return std::string(layer.place) + " (" + std::string(layer.holds) + ")"; }

std::vector<std::string> tableFaults() {
    std::vector<std::string> faults;
    std::set<std::string_view> places;
    for (const Layer& layer : layerTable()) {
        if (!places.insert(layer.place).second) faults.push_back(std::string(layer.place) + " has two rows");
        for (std::string_view below : layer.buildsOn) {
            const Layer* lower = layerAt(below);
            if (lower == nullptr)
                faults.push_back(std::string(layer.place) + " builds on " + std::string(below) + ", which has no row");
            else if (mayInclude(*lower, layer))
                faults.push_back(std::string(layer.place) + " builds on " + std::string(below) +
                                 ", which builds on it in turn");
        }
    }
    return faults;
}

} // namespace ripple::layering
