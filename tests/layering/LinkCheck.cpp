#include "LinkCheck.h"

#include "LayerLookup.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace ripple::layering {

namespace {

// Where a target stands: a layer, the tests, or nowhere (then why).
struct Placement {
    const Layer* layer = nullptr;
    bool test = false;
    std::string fault;

    static Placement in(const Layer* layer) { return {layer, false, {}}; }
    static Placement ofTheTests() { return {nullptr, true, {}}; }
    static Placement nowhere(std::string why) { return {nullptr, false, std::move(why)}; }
};

Placement placementOf(const BuildTarget& target) {
    std::set<const Layer*> layers;
    bool testFiles = false; // a test's own files, in no row
    bool codeFiles = false; // files in a row outside the tests
    for (const std::string& source : target.sources) {
        const bool ofTheTests = source.starts_with(kTestsFolder);
        if (const Layer* layer = layerHolding(source)) {
            layers.insert(layer);
            codeFiles = codeFiles || !ofTheTests;
        } else if (ofTheTests) {
            testFiles = true;
        } else {
            return Placement::nowhere("its source " + source + " is in no row of the layering table");
        }
    }
    // A test, though it may build in rows of the tests (the picture writers);
    // a program built with a test's file (the sanitizers' suppressions)
    // still stands where its own code does.
    if (testFiles && !codeFiles) return Placement::ofTheTests();
    if (layers.empty()) {
        // Built from generated files only (Qt's resources): it stands where
        // its CMakeLists.txt does.
        if (target.folder.starts_with(kTestsFolder)) return Placement::ofTheTests();
        if (const Layer* layer = layerHolding(target.folder + "CMakeLists.txt")) return Placement::in(layer);
        return Placement::nowhere("its folder " + target.folder + " is in no row of the layering table");
    }
    // The layer every other of its sources stands below.
    for (const Layer* top : layers)
        if (std::ranges::all_of(layers, [&](const Layer* other) { return mayInclude(*top, *other); }))
            return Placement::in(top);
    std::string places;
    for (const Layer* layer : layers) places += (places.empty() ? "" : ", ") + std::string(layer->place);
    return Placement::nowhere("its sources stand in " + places + ", none of which stands on all the others");
}

std::string shown(const BuildTarget& target, const Layer& layer) { return target.name + " in " + named(layer); }

bool isQtLibrary(const std::string& name) { return name.starts_with("Qt6::") || name.starts_with("Qt::"); }

struct Link {
    std::string name;
    std::string bundle; // the interface library it comes through; "" when linked directly
};

} // namespace

std::vector<std::string> checkLinks(const std::vector<BuildTarget>& targets) {
    std::map<std::string, const BuildTarget*> byName;
    for (const BuildTarget& target : targets) byName[target.name] = &target;
    // What target links, the interface libraries it links opened up.
    const auto linksOf = [&](const BuildTarget& target) {
        std::vector<Link> links;
        std::set<std::string> opened;
        const std::function<void(const BuildTarget&, const std::string&)> open = [&](const BuildTarget& from,
                                                                                     const std::string& bundle) {
            for (const std::string& name : from.links) {
                const auto linked = byName.find(name);
                if (linked != byName.end() && linked->second->bundle) {
                    if (opened.insert(name).second) open(*linked->second, bundle.empty() ? name : bundle);
                } else {
                    links.push_back({name, bundle});
                }
            }
        };
        open(target, "");
        return links;
    };

    std::vector<std::string> faults;
    for (const BuildTarget& target : targets) {
        if (target.bundle) continue;
        const Placement own = placementOf(target);
        if (own.test) continue;
        if (own.layer == nullptr) {
            faults.push_back(target.name + " stands in no layer: " + own.fault);
            continue;
        }
        for (const Link& link : linksOf(target)) {
            const std::string through = link.bundle.empty() ? "" : " (through " + link.bundle + ")";
            const auto linked = byName.find(link.name);
            if (linked == byName.end()) {
                if (isQtLibrary(link.name) && !own.layer->seesQt)
                    faults.push_back(shown(target, *own.layer) + " links " + link.name + through + ", but " +
                                     std::string(own.layer->place) + " never sees Qt");
                continue;
            }
            const Placement lower = placementOf(*linked->second);
            if (lower.test)
                faults.push_back(shown(target, *own.layer) + " links " + link.name + through +
                                 ", a library of the tests, which no layer holds");
            else if (lower.layer != nullptr && !mayInclude(*own.layer, *lower.layer))
                faults.push_back(shown(target, *own.layer) + " links " + link.name + through + " of " +
                                 named(*lower.layer) + ", which does not stand below it");
        }
    }
    return faults;
}

} // namespace ripple::layering
