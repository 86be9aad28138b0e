// The OpenGL entry points the GL back end calls, all loaded through the
// context's get-proc-address (nothing is linked by name).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

// Required entry points.
#define KW_GL_REQUIRED(X)                                                                                   \
    X(glGetError) X(glGetString) X(glGetIntegerv) X(glGetFloatv) X(glEnable) X(glDisable) X(glClear)        \
    X(glClearColor) X(glClearDepth) X(glClearStencil) X(glColorMask) X(glDepthMask) X(glStencilMask)        \
    X(glScissor) X(glViewport) X(glDepthRange) X(glDepthFunc) X(glAlphaFunc) X(glBlendFunc) X(glCullFace)   \
    X(glFrontFace) X(glPolygonMode) X(glShadeModel) X(glStencilFunc) X(glStencilOp) X(glFogi) X(glFogf)     \
    X(glFogfv) X(glLightfv) X(glLightf) X(glLightModelfv) X(glLightModeli) X(glMaterialfv) X(glMaterialf)   \
    X(glColorMaterial) X(glMatrixMode) X(glLoadMatrixf) X(glLoadIdentity) X(glTexEnvi) X(glTexParameteri)   \
    X(glBindTexture) X(glGenTextures) X(glDeleteTextures) X(glTexImage2D) X(glTexSubImage2D)                 \
    X(glPixelStorei) X(glReadPixels) X(glEnableClientState) X(glDisableClientState) X(glVertexPointer)      \
    X(glColorPointer) X(glNormalPointer) X(glTexCoordPointer) X(glDrawArrays) X(glDrawRangeElements) X(glColor4f) X(glNormal3f) \
    X(glFlush) X(glFinish) X(glHint) X(glActiveTexture) X(glClientActiveTexture) X(glGenBuffers)            \
    X(glDeleteBuffers) X(glBindBuffer) X(glBufferData) X(glBufferSubData) X(glMapBuffer) X(glUnmapBuffer)   \
    X(glDrawBuffers) X(glGenFramebuffers) X(glDeleteFramebuffers) X(glBindFramebuffer)                      \
    X(glFramebufferTexture2D) X(glFramebufferRenderbuffer) X(glCheckFramebufferStatus)                      \
    X(glGenRenderbuffers) X(glDeleteRenderbuffers) X(glBindRenderbuffer) X(glRenderbufferStorage)           \
    X(glBlitFramebuffer) X(glBlendColor) X(glReadBuffer) X(glDrawBuffer)                                    \
    X(glCreateShader) X(glShaderSource) X(glCompileShader) X(glGetShaderiv) X(glGetShaderInfoLog)           \
    X(glDeleteShader) X(glCreateProgram) X(glAttachShader) X(glBindAttribLocation) X(glLinkProgram)        \
    X(glGetProgramiv) X(glGetProgramInfoLog) X(glDeleteProgram) X(glUseProgram) X(glGetUniformLocation)    \
    X(glUniform1i) X(glUniform4f) X(glUniform4fv) X(glVertexAttribPointer) X(glEnableVertexAttribArray)    \
    X(glDisableVertexAttribArray) X(glVertexAttrib4f)

// Entry points used when present.
#define KW_GL_OPTIONAL(X) X(glMapBufferRange) X(glProvokingVertex) X(glGetGraphicsResetStatus) X(glGetTexImage)

struct GLFunctions {
#define KW_GL_MEMBER(name) decltype(&::name) name;
    KW_GL_REQUIRED(KW_GL_MEMBER)
    KW_GL_OPTIONAL(KW_GL_MEMBER)
#undef KW_GL_MEMBER
};

// Loads every entry point; false (naming the first missing one in missing)
// when a required one is absent.
bool GLFunctions_Load(GLFunctions* gl, void* (*getProcAddress)(void* context, const char* name), void* context,
                      const char** missing);
