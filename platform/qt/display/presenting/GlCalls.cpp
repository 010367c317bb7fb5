/*
 * Fills a table of OpenGL function pointers by asking a caller-supplied lookup for each entry
 * point by name. Failed lookups are gathered rather than thrown at once, so a single Failure names
 * them all, and a table is returned only when every lookup gave a non-null pointer.
 */
#include "platform/qt/display/presenting/GlCalls.h"

#include "platform/Failure.h"

#include <string>
#include <type_traits>

namespace ripple::qt {

GlCalls lookUpGlCalls(const GlEntryPointLookup& lookUp) {
    GlCalls gl;
    std::string missing;
    const auto take = [&](auto& entry, const char* name) {
        // decltype(entry) is a reference to the member, so the reference is stripped to cast to
        // the member's own function pointer type.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(lookUp(name));
        // The separator goes before every name but the first: without glClear and glUseProgram,
        // the list reads "glClear, glUseProgram".
        if (entry == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
// The member and the entry point share their name.
#define RIPPLE_TAKE(name) take(gl.name, #name)
    RIPPLE_TAKE(glActiveTexture);
    RIPPLE_TAKE(glAttachShader);
    RIPPLE_TAKE(glBindAttribLocation);
    RIPPLE_TAKE(glBindBuffer);
    RIPPLE_TAKE(glBindTexture);
    RIPPLE_TAKE(glBufferData);
    RIPPLE_TAKE(glClear);
    RIPPLE_TAKE(glClearColor);
    RIPPLE_TAKE(glCompileShader);
    RIPPLE_TAKE(glCreateProgram);
    RIPPLE_TAKE(glCreateShader);
    RIPPLE_TAKE(glDeleteProgram);
    RIPPLE_TAKE(glDeleteShader);
    RIPPLE_TAKE(glDisable);
    RIPPLE_TAKE(glDrawArrays);
    RIPPLE_TAKE(glEnableVertexAttribArray);
    RIPPLE_TAKE(glGenBuffers);
    RIPPLE_TAKE(glGenTextures);
    RIPPLE_TAKE(glGetError);
    RIPPLE_TAKE(glGetIntegerv);
    RIPPLE_TAKE(glGetProgramInfoLog);
    RIPPLE_TAKE(glGetProgramiv);
    RIPPLE_TAKE(glGetShaderInfoLog);
    RIPPLE_TAKE(glGetShaderiv);
    RIPPLE_TAKE(glGetString);
    RIPPLE_TAKE(glGetUniformLocation);
    RIPPLE_TAKE(glLinkProgram);
    RIPPLE_TAKE(glPixelStorei);
    RIPPLE_TAKE(glReadPixels);
    RIPPLE_TAKE(glShaderSource);
    RIPPLE_TAKE(glTexImage2D);
    RIPPLE_TAKE(glTexParameteri);
    RIPPLE_TAKE(glTexSubImage2D);
    RIPPLE_TAKE(glUniform1i);
    RIPPLE_TAKE(glUniform2f);
    RIPPLE_TAKE(glUseProgram);
    RIPPLE_TAKE(glVertexAttribPointer);
    RIPPLE_TAKE(glViewport);
#undef RIPPLE_TAKE
    // Checked only after the last lookup, so that the list is complete.
    if (!missing.empty()) throw Failure("OpenGL lacks " + missing);
    return gl;
}

} // namespace ripple::qt
