#include "platform/qt/display/presenting/GlShaders.h"

#include "platform/Failure.h"

#include <string>

namespace ripple::qt {

namespace {

// The quad covers the viewport, which is set to the picture's rectangle.
constexpr const char* kVertexSource = R"(
attribute vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }
)";

// Every screen pixel is the average of the source over the pixel's own
// footprint: the square of side 1/scale around the source point under its
// centre. Enlarged, the footprint lies within one source pixel (a flat
// block) except at the one screen pixel on each boundary, which it shares
// with the neighbour in proportion; reduced, it spans several source pixels.
//
// u_frame holds the front buffer's memory as it is, padding included, so its
// width in texels is the pitch; texel (x, y) is source pixel (x, y), row 0 at
// the top. u_pictureTopLeft is the picture's top-left corner in window
// coordinates (whose y counts from the bottom).
constexpr const char* kFragmentSource = R"(
uniform sampler2D u_frame;
uniform sampler2D u_palette;
uniform vec2 u_texels;
uniform vec2 u_last;
uniform vec2 u_pictureTopLeft;
uniform vec2 u_scale;

vec3 colourAt(vec2 texel) {
    vec4 t = texture2D(u_frame, (texel + 0.5) / u_texels);
#if DEPTH == 8
    float index = floor(t.r * 255.0 + 0.5);
    return texture2D(u_palette, vec2((index + 0.5) / 256.0, 0.5)).rgb;
#elif DEPTH == 16
    // Each channel widened by repeating its top bits, so full stays full.
    vec3 c = floor(t.rgb * vec3(31.0, 63.0, 31.0) + 0.5);
    return (c * vec3(8.0, 4.0, 8.0) + floor(c / vec3(4.0, 16.0, 4.0))) / 255.0;
#else
    return t.bgr; // the bytes of 0x00RRGGBB in memory: blue, green, red, unused
#endif
}

// The nearest whole level of a colour, halves up.
vec3 level(vec3 c) { return floor(c * 255.0 + 0.5005) / 255.0; }

void main() {
    vec2 centre = vec2(gl_FragCoord.x - u_pictureTopLeft.x, u_pictureTopLeft.y - gl_FragCoord.y);
    vec2 low = (centre - 0.5) / u_scale;
    vec2 high = (centre + 0.5) / u_scale;
#if SCALING_AREA
    vec2 first = floor(low);
    vec3 sum = vec3(0.0);
    for (int j = 0; j < AREA_TEXELS; ++j) {
        float y = first.y + float(j);
        float wy = min(high.y, y + 1.0) - max(low.y, y);
        if (wy <= 0.0) break;
        for (int i = 0; i < AREA_TEXELS; ++i) {
            float x = first.x + float(i);
            float wx = min(high.x, x + 1.0) - max(low.x, x);
            if (wx <= 0.0) break;
            sum += wx * wy * colourAt(min(vec2(x, y), u_last));
        }
    }
    gl_FragColor = vec4(sum * u_scale.x * u_scale.y, 1.0);
#else
    vec2 k = min(floor(low), u_last);
    vec2 next = min(k + 1.0, u_last);
    // As the raster presenter blends: shares in whole 256ths, each row blended
    // across and rounded to a whole level, then the two rows blended down and
    // rounded again, halves up. What the integer arithmetic there gives as an
    // exact half comes out a little either side of it here, and no other
    // result lies within a 256th of a half: the small nudge rounds those up.
    vec2 share = floor(clamp((high - (k + 1.0)) * u_scale, 0.0, 1.0) * 256.0 + 0.5005) / 256.0;
    vec3 top = level(mix(colourAt(k), colourAt(vec2(next.x, k.y)), share.x));
    vec3 bottom = level(mix(colourAt(vec2(k.x, next.y)), colourAt(next), share.x));
    gl_FragColor = vec4(level(mix(top, bottom, share.y)), 1.0);
#endif
}
)";

std::string header(bool openGlEs) {
    // Coordinates of 4K screens need more than the 10 bits of mediump.
    return openGlEs ? "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
                      "precision mediump float;\n#endif\n"
                    : "#version 120\n";
}

std::string infoLog(const GlCalls& gl, GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) gl.glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else gl.glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) gl.glGetProgramInfoLog(object, length, nullptr, log.data());
    else gl.glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    return log;
}

GLuint compile(const GlCalls& gl, GLenum type, const std::string& source) {
    const GLuint shader = gl.glCreateShader(type);
    if (shader == 0) throw Failure("OpenGL made no shader");
    const char* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(gl, shader, false);
        gl.glDeleteShader(shader);
        throw Failure(std::string(type == GL_VERTEX_SHADER ? "the vertex" : "the fragment") +
                      " shader did not compile: " + log);
    }
    return shader;
}

} // namespace

GLuint buildGlProgram(const GlCalls& gl, bool openGlEs, std::int32_t bitsPerPixel, GlScaling scaling) {
    const std::string defines = "#define DEPTH " + std::to_string(bitsPerPixel) + "\n#define SCALING_AREA " +
                                (scaling == GlScaling::Area ? "1" : "0") + "\n#define AREA_TEXELS " +
                                std::to_string(kGlAreaTexels) + "\n";
    const GLuint vertex = compile(gl, GL_VERTEX_SHADER, header(openGlEs) + kVertexSource);
    GLuint fragment = 0;
    try {
        fragment = compile(gl, GL_FRAGMENT_SHADER, header(openGlEs) + defines + kFragmentSource);
    } catch (...) {
        gl.glDeleteShader(vertex);
        throw;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    gl.glBindAttribLocation(program, kGlCornerAttribute, "corner");
    gl.glLinkProgram(program);
    // The program keeps what it linked; the shaders go with it.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(gl, program, true);
        gl.glDeleteProgram(program);
        throw Failure("the shaders did not link: " + log);
    }
    return program;
}

} // namespace ripple::qt
