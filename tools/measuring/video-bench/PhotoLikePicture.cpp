#include "tools/measuring/video-bench/PhotoLikePicture.h"

#include <algorithm>
#include <cmath>

namespace ripple::tools {

namespace {

struct Colour {
    float r, g, b;
};

Colour mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(const Colour& c, float k) { return {c.r * k, c.g * k, c.b * k}; }

float smooth(float t) { return t * t * (3 - 2 * t); }

// A fixed hash of a lattice point, 0 to 1: the noise is the same on every run.
float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Value noise, 0 to 1, smooth between lattice points one unit apart.
float noise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    const float top = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * tx;
    const float bottom = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Noise at octaves of halving size: detail at every scale, as in nature.
float layered(float x, float y, int octaves, std::uint32_t seed) {
    float sum = 0;
    float weight = 0.5f;
    float total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += noise(x, y, seed + static_cast<std::uint32_t>(i)) * weight;
        total += weight;
        x *= 2.03f;
        y *= 2.03f;
        weight *= 0.5f;
    }
    return sum / total;
}

// A camera sensor's grain: roughly normal, a few levels wide.
class Grain {
public:
    float next() {
        float sum = 0;
        for (int i = 0; i < 4; ++i) {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            sum += static_cast<float>(state_ & 0xffffu) / 65535.0f;
        }
        return (sum - 2.0f) * 3.5f; // about 3.5 levels of spread either way
    }

private:
    std::uint32_t state_ = 0x2545f491u;
};

// The scene in units of the picture's height, so that any size shows the
// same landscape: u across (0 to width/height), v down (0 to 1).
struct Scene {
    float aspect;
    float horizon = 0.62f; // the water line
    float sunU;
    float sunV = 0.36f;

    float farRidge(float u) const {
        return 0.42f - 0.55f * (layered(u * 1.6f, 0.5f, 7, 11) - 0.5f) - 0.04f * u / aspect;
    }
    float nearHill(float u) const { return 0.55f - 0.25f * (layered(u * 2.4f, 7.5f, 6, 23) - 0.5f); }
    // The tops of the trees along the near hill: narrow spikes, hard edges.
    float treeTop(float u) const {
        const float spacing = 0.012f;
        const float cell = std::floor(u / spacing);
        const float within = u / spacing - cell;
        const float height = 0.03f + 0.06f * lattice(static_cast<std::int32_t>(cell), 3, 31);
        const float spike = 1.0f - std::abs(within - 0.5f) * 2.0f; // 0 at the sides, 1 in the middle
        const bool grove = layered(u * 4.5f, 2.0f, 3, 37) > 0.47f;
        return grove ? nearHill(u) - height * spike : nearHill(u);
    }

    Colour sky(float u, float v) const {
        const Colour zenith{38, 64, 132};
        const Colour low{236, 176, 128};
        Colour c = mix(zenith, low, std::pow(std::clamp(v / horizon, 0.0f, 1.0f), 1.6f));
        const float du = u - sunU;
        const float dv = v - sunV;
        const float distance = std::sqrt(du * du + dv * dv);
        const float glow = std::exp(-distance * 7.0f);
        c = mix(c, Colour{255, 236, 196}, std::clamp(glow * 0.9f, 0.0f, 1.0f));
        if (distance < 0.035f) c = Colour{255, 250, 232};
        // Clouds: soft edges where the noise crosses its threshold.
        const float cloud = layered(u * 3.0f, v * 9.0f, 7, 5);
        const float cover = std::clamp((cloud - 0.52f) * 5.0f, 0.0f, 1.0f) * (1.0f - v / horizon * 0.6f);
        const Colour cloudColour = mix(Colour{250, 226, 214}, Colour{118, 104, 128}, layered(u * 6, v * 18, 4, 9));
        return mix(c, cloudColour, cover * 0.85f);
    }

    Colour land(float u, float v) const {
        if (v < nearHill(u) && v < treeTop(u)) {
            // The far ridge: rock through haze, snow on the heights.
            const float ridge = farRidge(u);
            const float depth = std::clamp((v - ridge) / 0.2f, 0.0f, 1.0f);
            const float rock = layered(u * 40, v * 40, 6, 41);
            Colour c = mix(Colour{112, 104, 118}, Colour{58, 62, 74}, depth);
            c = scaled(c, 0.7f + 0.6f * rock);
            if (rock > 0.4f + (v - 0.38f) * 8.0f) c = mix(c, Colour{236, 238, 246}, 0.8f);
            return mix(c, Colour{186, 170, 170}, 0.35f * (1.0f - depth));
        }
        if (v < nearHill(u)) return scaled(Colour{22, 38, 24}, 0.6f + 0.8f * layered(u * 300, v * 90, 3, 43));
        // The near hill: grass in fine, uneven texture, darker in the trees.
        const float grass = layered(u * 160, v * 260, 5, 47);
        const float shade = layered(u * 8, v * 8, 4, 53);
        Colour c = mix(Colour{54, 92, 30}, Colour{132, 150, 58}, shade);
        return scaled(c, 0.55f + 0.8f * grass);
    }

    Colour colourAt(float u, float v) const {
        if (v < farRidge(u)) return sky(u, v);
        if (v < horizon) return land(u, v);
        // The water mirrors what is above it, darkened and broken by waves.
        const float below = v - horizon;
        const float wave = layered(u * 12, below * 160, 5, 61) - 0.5f;
        const float mirrored = std::max(0.0f, horizon - below * 1.02f + wave * 0.03f * (0.2f + below * 4));
        const float u2 = u + wave * 0.01f;
        const Colour reflected = mirrored < farRidge(u2) ? sky(u2, mirrored) : land(u2, mirrored);
        const Colour deep{16, 36, 54};
        return mix(scaled(reflected, 0.78f), deep, std::clamp(below * 2.4f, 0.0f, 0.75f));
    }
};

std::uint8_t level(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

} // namespace

RgbImage paintPhotoLikePicture(std::int32_t width, std::int32_t height) {
    RgbImage image{width, height, {}};
    image.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    Scene scene{aspect, 0.62f, aspect * 0.68f, 0.36f};
    Grain grain;
    for (std::int32_t y = 0; y < height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (std::int32_t x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(height);
            const Colour c = scene.colourAt(u, v);
            image.rgb.push_back(level(c.r + grain.next()));
            image.rgb.push_back(level(c.g + grain.next()));
            image.rgb.push_back(level(c.b + grain.next()));
        }
    }
    return image;
}

} // namespace ripple::tools
