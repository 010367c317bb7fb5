#pragma once

// The OpenGL entry points the frame renderer and its shaders call: those
// OpenGL ES 2.0 and OpenGL 2.1 share, as a table of their addresses, so
// that one renderer serves any context that can name them (Qt's, or an EGL
// context of our own). Their types and constants are OpenGL ES 2.0's, whose
// values OpenGL 2.1 shares.

#include <GLES2/gl2.h>

#include <functional>

namespace ripple::qt {

struct GlCalls {
    PFNGLACTIVETEXTUREPROC glActiveTexture = nullptr;
    PFNGLATTACHSHADERPROC glAttachShader = nullptr;
    PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation = nullptr;
    PFNGLBINDBUFFERPROC glBindBuffer = nullptr;
    PFNGLBINDTEXTUREPROC glBindTexture = nullptr;
    PFNGLBUFFERDATAPROC glBufferData = nullptr;
    PFNGLCLEARPROC glClear = nullptr;
    PFNGLCLEARCOLORPROC glClearColor = nullptr;
    PFNGLCOMPILESHADERPROC glCompileShader = nullptr;
    PFNGLCREATEPROGRAMPROC glCreateProgram = nullptr;
    PFNGLCREATESHADERPROC glCreateShader = nullptr;
    PFNGLDELETEPROGRAMPROC glDeleteProgram = nullptr;
    PFNGLDELETESHADERPROC glDeleteShader = nullptr;
    PFNGLDISABLEPROC glDisable = nullptr;
    PFNGLDRAWARRAYSPROC glDrawArrays = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray = nullptr;
    PFNGLGENBUFFERSPROC glGenBuffers = nullptr;
    PFNGLGENTEXTURESPROC glGenTextures = nullptr;
    PFNGLGETERRORPROC glGetError = nullptr;
    PFNGLGETINTEGERVPROC glGetIntegerv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog = nullptr;
    PFNGLGETPROGRAMIVPROC glGetProgramiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog = nullptr;
    PFNGLGETSHADERIVPROC glGetShaderiv = nullptr;
    PFNGLGETSTRINGPROC glGetString = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation = nullptr;
    PFNGLLINKPROGRAMPROC glLinkProgram = nullptr;
    PFNGLPIXELSTOREIPROC glPixelStorei = nullptr;
    PFNGLREADPIXELSPROC glReadPixels = nullptr;
    PFNGLSHADERSOURCEPROC glShaderSource = nullptr;
    PFNGLTEXIMAGE2DPROC glTexImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC glTexParameteri = nullptr;
    PFNGLTEXSUBIMAGE2DPROC glTexSubImage2D = nullptr;
    PFNGLUNIFORM1IPROC glUniform1i = nullptr;
    PFNGLUNIFORM2FPROC glUniform2f = nullptr;
    PFNGLUSEPROGRAMPROC glUseProgram = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer = nullptr;
    PFNGLVIEWPORTPROC glViewport = nullptr;
};

// What a context's loader gives for an entry point's name: its address, or
// null where the context has none.
using GlEntryPoint = void (*)();
using GlEntryPointLookup = std::function<GlEntryPoint(const char* name)>;

// Every entry of the table looked up by its name; raises Failure naming the
// entry points the context lacks.
GlCalls lookUpGlCalls(const GlEntryPointLookup& lookUp);

} // namespace ripple::qt
