/*
 * Implements the renderer's drawing device on OpenGL 3.3 core, with entry points loaded through
 * SDL once the game's context is current. The fixed-function look is rebuilt by one shader pair,
 * specialised into a cached program for each combination of switches. Draws collect into one
 * pending batch of vertices and indices. Any setter that changes the requested state, target,
 * texture, viewport, matrices or lights first flushes that batch, and Flush applies the whole
 * state and issues one draw call. Pictures are drawn into an offscreen back buffer or into texture
 * render targets addressed by handles, and Present blits the back buffer into the window with a
 * vertical flip, then swaps.
 */
#include "platform/Platform_GL.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace RenderGL {

// ---- entry points, loaded through SDL once a context exists --------------------------

#define LUDORA_GL_FUNCTIONS(X)                                                              \
  X(GetError, GETERROR) X(GetIntegerv, GETINTEGERV) X(Viewport, VIEWPORT)                   \
  X(Scissor, SCISSOR) X(Enable, ENABLE) X(Disable, DISABLE) X(ClearColor, CLEARCOLOR)       \
  X(ClearDepth, CLEARDEPTH) X(Clear, CLEAR) X(ColorMask, COLORMASK) X(DepthMask, DEPTHMASK) \
  X(DepthFunc, DEPTHFUNC) X(BlendFunc, BLENDFUNC) X(CullFace, CULLFACE)                     \
  X(FrontFace, FRONTFACE) X(ReadPixels, READPIXELS) X(PixelStorei, PIXELSTOREI)             \
  X(GenTextures, GENTEXTURES) X(DeleteTextures, DELETETEXTURES)                             \
  X(BindTexture, BINDTEXTURE) X(TexImage2D, TEXIMAGE2D) X(TexSubImage2D, TEXSUBIMAGE2D)     \
  X(TexParameteri, TEXPARAMETERI) X(ActiveTexture, ACTIVETEXTURE)                           \
  X(GenFramebuffers, GENFRAMEBUFFERS) X(DeleteFramebuffers, DELETEFRAMEBUFFERS)             \
  X(BindFramebuffer, BINDFRAMEBUFFER) X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)         \
  X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)                                       \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) X(GenRenderbuffers, GENRENDERBUFFERS)   \
  X(DeleteRenderbuffers, DELETERENDERBUFFERS) X(BindRenderbuffer, BINDRENDERBUFFER)         \
  X(RenderbufferStorage, RENDERBUFFERSTORAGE) X(BlitFramebuffer, BLITFRAMEBUFFER)           \
  X(GenVertexArrays, GENVERTEXARRAYS) X(BindVertexArray, BINDVERTEXARRAY)                   \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS) X(GenBuffers, GENBUFFERS)                       \
  X(BindBuffer, BINDBUFFER) X(BufferData, BUFFERDATA) X(BufferSubData, BUFFERSUBDATA)       \
  X(DeleteBuffers, DELETEBUFFERS) X(VertexAttribPointer, VERTEXATTRIBPOINTER)               \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) X(CreateShader, CREATESHADER)         \
  X(ShaderSource, SHADERSOURCE) X(CompileShader, COMPILESHADER)                             \
  X(GetShaderiv, GETSHADERIV) X(GetShaderInfoLog, GETSHADERINFOLOG)                         \
  X(CreateProgram, CREATEPROGRAM) X(AttachShader, ATTACHSHADER)                             \
  X(LinkProgram, LINKPROGRAM) X(GetProgramiv, GETPROGRAMIV)                                 \
  X(GetProgramInfoLog, GETPROGRAMINFOLOG) X(UseProgram, USEPROGRAM)                         \
  X(GetUniformLocation, GETUNIFORMLOCATION) X(Uniform1i, UNIFORM1I)                         \
  X(Uniform1f, UNIFORM1F) X(Uniform2f, UNIFORM2F) X(Uniform3f, UNIFORM3F)                   \
  X(UniformMatrix4fv, UNIFORMMATRIX4FV) X(DeleteProgram, DELETEPROGRAM)                     \
  X(DeleteShader, DELETESHADER) X(DrawArrays, DRAWARRAYS) X(DrawElements, DRAWELEMENTS) X(GenSamplers, GENSAMPLERS)       \
  X(BindSampler, BINDSAMPLER) X(SamplerParameteri, SAMPLERPARAMETERI)                       \
  X(DeleteSamplers, DELETESAMPLERS) X(ReadBuffer, READBUFFER) X(DrawBuffer, DRAWBUFFER)     \
  X(ProvokingVertex, PROVOKINGVERTEX) X(Uniform1iv, UNIFORM1IV) X(Uniform1fv, UNIFORM1FV)       \
  X(Uniform3fv, UNIFORM3FV) X(UniformMatrix3fv, UNIFORMMATRIX3FV)

namespace {

// Declares one function pointer per list entry; for example, glGetError has type PFNGLGETERRORPROC
// and stays null until LoadEntryPoints fills it.
#define LUDORA_GL_DECLARE(name, upper) PFNGL##upper##PROC gl##name = nullptr;
LUDORA_GL_FUNCTIONS(LUDORA_GL_DECLARE)
#undef LUDORA_GL_DECLARE

bool LoadEntryPoints() {
  // Every entry is tried even after a failure, so the log names all missing functions at once.
  bool ok = true;
#define LUDORA_GL_LOAD(name, upper)                                                 \
  gl##name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!gl##name) {                                                                  \
    std::fprintf(stderr, "OpenGL entry point gl%s is missing\n", #name);            \
    ok = false;                                                                     \
  }
  LUDORA_GL_FUNCTIONS(LUDORA_GL_LOAD)
#undef LUDORA_GL_LOAD
  return ok;
}

// ---- shaders: the fixed-function stages the renderer uses ----------------------------

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aNormal;
uniform mat4 uWorldView;
uniform mat4 uProj;
uniform vec2 uHalfPixel;
uniform int uLighting;
uniform mat3 uNormalMatrix;
uniform int uLightCount;
uniform int uLightDirectional[8];
uniform vec3 uLightColor[8];
uniform vec3 uLightPos[8];
uniform vec3 uLightDir[8];
uniform float uLightRange[8];
uniform vec3 uLightAtt[8];
vec4 Lit(vec3 eye) {
  // Normals are transformed but not normalised, as the original device did.
  vec3 n = uNormalMatrix * aNormal;
  vec3 sum = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l;
    float att = 1.0;
    if (uLightDirectional[i] != 0) {
      l = -normalize(uLightDir[i]);
    } else {
      vec3 v = uLightPos[i] - eye;
      float d = length(v);
      if (d > uLightRange[i]) continue;
      l = d > 0.0 ? v / d : vec3(0.0);
      float k = uLightAtt[i].x + uLightAtt[i].y * d + uLightAtt[i].z * d * d;
      att = k > 0.0 ? 1.0 / k : 1.0;
    }
    sum += aColor.rgb * uLightColor[i] * max(dot(n, l), 0.0) * att;
  }
  return vec4(clamp(sum, 0.0, 1.0), aColor.a);
}
out vec4 vColor;
flat out vec4 vFlatColor;
out vec2 vUV;
out float vEyeZ;
void main() {
  // Matrices arrive row-major in the row-vector convention; read column-major
  // they are transposed, so M * v here equals v * M there.
  vec4 eye = uWorldView * vec4(aPos, 1.0);
  vec4 c = uProj * eye;
  // Row 0 at the top of every target (y flip), z from 0..w to -w..w, and the
  // pixel-centre shift of half a pixel.
  gl_Position = vec4(c.x + uHalfPixel.x * c.w, -c.y + uHalfPixel.y * c.w, 2.0 * c.z - c.w, c.w);
  vec4 color = uLighting != 0 ? Lit(eye.xyz) : aColor;
  vColor = color;
  vFlatColor = color;
  vUV = aUV;
  vEyeZ = eye.z;
}
)";

// The fragment stage picks flat or smooth colour, applies the texture, runs the alpha test on a
// 0..255 value and mixes in linear fog by eye-space depth. Alpha function 1 rejects every
// fragment, 2 to 7 compare, and any other non-zero value passes.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
flat in vec4 vFlatColor;
in vec2 vUV;
in float vEyeZ;
uniform sampler2D uTex;
uniform int uFlat;
uniform int uTextured;
uniform int uModulate;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
bool Passes(float a) {
  if (uAlphaFunc == 1) return false;
  if (uAlphaFunc == 2) return a < uAlphaRef;
  if (uAlphaFunc == 3) return a == uAlphaRef;
  if (uAlphaFunc == 4) return a <= uAlphaRef;
  if (uAlphaFunc == 5) return a > uAlphaRef;
  if (uAlphaFunc == 6) return a != uAlphaRef;
  if (uAlphaFunc == 7) return a >= uAlphaRef;
  return true;
}
void main() {
  vec4 diffuse = uFlat != 0 ? vFlatColor : vColor;
  vec4 c = diffuse;
  if (uTextured != 0) {
    vec4 t = texture(uTex, vUV);
    c = uModulate != 0 ? t * diffuse : t;
  }
  if (uAlphaFunc != 0 && !Passes(floor(c.a * 255.0 + 0.5))) discard;
  if (uFog != 0) {
    float span = uFogRange.y - uFogRange.x;
    float f = span != 0.0 ? clamp((uFogRange.y - vEyeZ) / span, 0.0, 1.0) : 1.0;
    c.rgb = mix(uFogColor, c.rgb, f);
  }
  oColor = c;
}
)";

// Locations of a program's uniforms. A name that is no longer an active uniform after Specialise
// or optimisation gets -1, and GL ignores glUniform calls at location -1.
struct Uniforms {
  GLint worldView, proj, halfPixel, tex, textured, modulate, alphaFunc, alphaRef, fog, fogColor,
      fogRange, flat, lighting, normalMatrix, lightCount, lightDirectional, lightColor, lightPos,
      lightDir, lightRange, lightAtt;
};

// GL objects and size behind one texture handle; fbo is non-zero only for render targets, which is
// what TargetFbo and CopyRect rely on.
struct Texture {
  GLuint id = 0;
  GLuint fbo = 0;
  int width = 0, height = 0;
  bool renderTarget = false;
};

// Indices are 16-bit, so a batch holds at most 65536 vertices, the most they can address.
constexpr int kBatchLimit = 65536;

// One program per combination of the switches that change what a fragment
// does: the software rasteriser runs branch-free code much faster than code
// that tests uniforms per pixel.
struct Program {
  GLuint id = 0;
  Uniforms u{};
};

// All device state in one value, so Shutdown can reset it by assigning a fresh Backend.
struct Backend {
  bool ready = false;
  GLuint vao = 0, vbo = 0, ebo = 0, sampler = 0;
  // Keyed by the switch bits built in ApplyState; unordered_map keeps element addresses stable
  // when inserting, so current stays valid as programs are added.
  std::unordered_map<uint32_t, Program> programs;
  Program* current = nullptr;
  // The back buffer: a framebuffer with a colour renderbuffer and an optional depth renderbuffer,
  // drawn to when target is 0.
  GLuint backFbo = 0, backColor = 0, backDepth = 0;
  int backWidth = 0, backHeight = 0;
  bool backHasDepth = false;
  // Fallback limits until Init reads the real ones from GL.
  int maxTexture = 2048;
  int maxViewport[2] = {4096, 4096};

  // Handles start at 1 and only grow, so 0 can stand for the back buffer or for no texture.
  std::unordered_map<uint32_t, Texture> textures;
  uint32_t nextHandle = 1;
  // 0 for the back buffer, otherwise the handle of a render target.
  uint32_t target = 0;

  // Requested state (what the next draw uses).
  State state;
  // A handle that is not in textures draws untextured.
  uint32_t texture = 0;
  // x, y, width and height in pixels of the current target.
  int vp[4] = {0, 0, 1, 1};
  float worldView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float normalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<Light> lights;

  // The pending batch; triangles are indexed, so a quad sends four vertices, not six.
  std::vector<Vertex> batch;
  // Filled only for triangle batches, with indices already offset into the batch's own vertex
  // numbering.
  std::vector<uint16_t> indices;
  Topology batchTopology = Topology::Triangles;
  // Byte sizes last passed to glBufferData; they only grow.
  size_t vboCapacity = 0, eboCapacity = 0;

  // Counts the draws made by Flush; Shutdown keeps the count.
  int64_t drawCalls = 0;
};

Backend g;

// Indexed by the renderer's blend factor number. BlendFactors never picks index 0, and it handles
// 12 and 13 itself.
const GLenum kBlend[14] = {GL_ONE,           GL_ZERO,      GL_ONE,
                           GL_SRC_COLOR,     GL_ONE_MINUS_SRC_COLOR,
                           GL_SRC_ALPHA,     GL_ONE_MINUS_SRC_ALPHA,
                           GL_DST_ALPHA,     GL_ONE_MINUS_DST_ALPHA,
                           GL_DST_COLOR,     GL_ONE_MINUS_DST_COLOR,
                           GL_SRC_ALPHA_SATURATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

// Numbers outside 1..11 fall back to source alpha and one minus source alpha; for example, src 0
// with dst 99 gives GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
void BlendFactors(int src, int dst, GLenum& s, GLenum& d) {
  s = kBlend[src >= 1 && src <= 11 ? src : 5];
  d = kBlend[dst >= 1 && dst <= 11 ? dst : 6];
  // The two "both" factors set source and destination together.
  if (src == 12) s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
  if (src == 13) s = GL_ONE_MINUS_SRC_ALPHA, d = GL_SRC_ALPHA;
}

// Drops errors left by earlier commands (bounded: a lost context may keep
// reporting).
void ClearErrors() {
  // Reading a flag resets it, so the glGetError after the next command reports only that command;
  // at most 16 reads are made.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// On failure it logs up to 1023 characters of the compiler log, deletes the shader and returns 0.
GLuint Compile(GLenum kind, const char* source) {
  GLuint sh = glCreateShader(kind);
  glShaderSource(sh, 1, &source, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(sh, sizeof log, nullptr, log);
    std::fprintf(stderr, "Shader compilation failed: %s\n", log);
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// The shader text with the switches of `key` as constants.
std::string Specialise(const char* source, uint32_t key) {
  std::string text(source);
  // Replaces the first "uniform int name;" with "const int name = value;" so the compiler can drop
  // the branches. A shader without that name is left alone; for example, uLighting exists only in
  // the vertex text.
  auto constant = [&](const char* name, int value) {
    const std::string decl = std::string("uniform int ") + name + ";";
    size_t at = text.find(decl);
    if (at != std::string::npos)
      text.replace(at, decl.size(), std::string("const int ") + name + " = " + std::to_string(value) + ";");
  };
  // Key bits are 0 flat, 1 textured, 2 modulate, 3 fog, 4 lighting, and 5 and up the alpha
  // function. For example, key 166 = 2 + 4 + (5 << 5) is a textured, modulated program with alpha
  // function 5.
  constant("uFlat", key & 1);
  constant("uTextured", (key >> 1) & 1);
  constant("uModulate", (key >> 2) & 1);
  constant("uFog", (key >> 3) & 1);
  constant("uLighting", (key >> 4) & 1);
  constant("uAlphaFunc", int(key >> 5));
  return text;
}

// Returns the cached program for key, or compiles, links and caches a new one; a link failure
// returns nullptr and caches nothing, so the next call with that key tries again.
Program* BuildProgram(uint32_t key) {
  auto found = g.programs.find(key);
  if (found != g.programs.end()) return &found->second;
  const std::string vsText = Specialise(kVertexShader, key), fsText = Specialise(kFragmentShader, key);
  GLuint vs = Compile(GL_VERTEX_SHADER, vsText.c_str());
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fsText.c_str());
  if (!vs || !fs) return nullptr;
  Program p;
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  // Deleting after the link only flags the shaders: GL frees them when the program goes, and the
  // linked program keeps working.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    std::fprintf(stderr, "Shader link failed: %s\n", log);
    glDeleteProgram(p.id);
    return nullptr;
  }
  Uniforms& u = p.u;
  const GLuint id = p.id;
  // Uniforms turned into constants, or optimised away, have location -1, so their glUniform calls
  // in ApplyState do nothing.
  u.worldView = glGetUniformLocation(id, "uWorldView");
  u.proj = glGetUniformLocation(id, "uProj");
  u.halfPixel = glGetUniformLocation(id, "uHalfPixel");
  u.tex = glGetUniformLocation(id, "uTex");
  u.textured = glGetUniformLocation(id, "uTextured");
  u.modulate = glGetUniformLocation(id, "uModulate");
  u.alphaFunc = glGetUniformLocation(id, "uAlphaFunc");
  u.alphaRef = glGetUniformLocation(id, "uAlphaRef");
  u.fog = glGetUniformLocation(id, "uFog");
  u.fogColor = glGetUniformLocation(id, "uFogColor");
  u.fogRange = glGetUniformLocation(id, "uFogRange");
  u.flat = glGetUniformLocation(id, "uFlat");
  u.lighting = glGetUniformLocation(id, "uLighting");
  u.normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
  u.lightCount = glGetUniformLocation(id, "uLightCount");
  u.lightDirectional = glGetUniformLocation(id, "uLightDirectional");
  u.lightColor = glGetUniformLocation(id, "uLightColor");
  u.lightPos = glGetUniformLocation(id, "uLightPos");
  u.lightDir = glGetUniformLocation(id, "uLightDir");
  u.lightRange = glGetUniformLocation(id, "uLightRange");
  u.lightAtt = glGetUniformLocation(id, "uLightAtt");
  // The sampler uniform stays set in the program object, so unit 0 is assigned once here and never
  // in ApplyState.
  glUseProgram(id);
  glUniform1i(u.tex, 0);
  return &g.programs.emplace(key, p).first->second;
}

// Inverse of the upper-left 3 × 3 of a row-major 4 × 4 (identity when singular).
void InvertUpper3x3(const float m[16], float out[9]) {
  // Elements 0..2, 4..6 and 8..10 form the upper-left 3 × 3 of the row-major matrix.
  double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g2 = m[8], h = m[9], i = m[10];
  double det = a * (e * i - f * h) - b * (d * i - f * g2) + c * (d * h - e * g2);
  if (det == 0 || !std::isfinite(det)) {
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, identity, sizeof identity);
    return;
  }
  // The adjugate; divided by det it gives the inverse. For example, a uniform scale of 2 gives det
  // 8, r[0] = 4, and an inverse diagonal of 0.5.
  const double r[9] = {e * i - f * h, c * h - b * i, b * f - c * e,
                       f * g2 - d * i, a * i - c * g2, c * d - a * f,
                       d * h - e * g2, b * g2 - a * h, a * e - b * d};
  for (int k = 0; k < 9; ++k) out[k] = static_cast<float>(r[k] / det);
}

// Returns 0 for an unknown handle or for a plain texture with no framebuffer, and CopyRect treats
// 0 as failure.
GLuint TargetFbo(uint32_t handle) {
  if (handle == 0) return g.backFbo;
  auto it = g.textures.find(handle);
  return it == g.textures.end() ? 0 : it->second.fbo;
}

// Replaces the back buffer at the new size, makes it the target and clears it to opaque black and
// depth 1, so the old contents are lost. Sizes and target change even when the new framebuffer is
// incomplete, in which case the result is false.
bool MakeBackBuffer(int width, int height, bool depth) {
  if (g.backFbo) glDeleteFramebuffers(1, &g.backFbo);
  if (g.backColor) glDeleteRenderbuffers(1, &g.backColor);
  if (g.backDepth) glDeleteRenderbuffers(1, &g.backDepth);
  g.backFbo = g.backColor = g.backDepth = 0;
  glGenFramebuffers(1, &g.backFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.backFbo);
  glGenRenderbuffers(1, &g.backColor);
  glBindRenderbuffer(GL_RENDERBUFFER, g.backColor);
  // No alpha channel: destination alpha reads as one, as on a desktop format.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.backColor);
  if (depth) {
    glGenRenderbuffers(1, &g.backDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.backDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.backDepth);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  g.backWidth = width;
  g.backHeight = height;
  g.backHasDepth = depth;
  g.target = 0;
  // The colour mask and scissor left by the last draw would otherwise limit the clear.
  glClearColor(0, 0, 0, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
  return ok;
}

// Applies the whole requested state; called once per batch.
void ApplyState() {
  const State& s = g.state;
  auto it = g.textures.find(g.texture);
  const bool textured = it != g.textures.end();
  // With the test on, a function outside 1..8 becomes 8, which Passes lets through; with the test
  // off the switch is 0 and no test runs.
  const uint32_t alphaFunc = s.alphaTest ? (s.alphaFunc >= 1 && s.alphaFunc <= 8 ? s.alphaFunc : 8) : 0;
  const uint32_t key = (s.flatShading ? 1u : 0u) | (textured ? 2u : 0u) | (s.modulate ? 4u : 0u) |
                       (s.fogEnable ? 8u : 0u) | (s.lighting ? 16u : 0u) | (alphaFunc << 5);
  // If building fails, the previous program stays current; Init made sure one exists.
  if (Program* p = BuildProgram(key)) g.current = p;
  const Uniforms& u = g.current->u;
  // Everything is bound again: the runner's own windows draw with GL in the
  // same context between frames.
  glUseProgram(g.current->id);
  // Binding the vertex array also restores the element buffer attached in Init, which Flush fills.
  glBindVertexArray(g.vao);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, g.sampler);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo(g.target));
  glViewport(g.vp[0], g.vp[1], g.vp[2], g.vp[3]);
  glUniformMatrix4fv(u.worldView, 1, GL_FALSE, g.worldView);
  glUniformMatrix4fv(u.proj, 1, GL_FALSE, g.proj);
  // One over the size in clip units is half of a pixel's 2 / width; for example, a 640-wide
  // viewport shifts by 0.0015625 · w. A zero size counts as 1.
  glUniform2f(u.halfPixel, 1.0f / static_cast<float>(g.vp[2] > 0 ? g.vp[2] : 1),
              1.0f / static_cast<float>(g.vp[3] > 0 ? g.vp[3] : 1));
  if (s.blendEnable) {
    GLenum src, dst;
    BlendFactors(s.srcBlend, s.dstBlend, src, dst);
    glEnable(GL_BLEND);
    glBlendFunc(src, dst);
  } else {
    glDisable(GL_BLEND);
  }
  glUniform1i(u.alphaFunc, s.alphaTest ? (s.alphaFunc >= 1 && s.alphaFunc <= 8 ? s.alphaFunc : 8) : 0);
  glUniform1f(u.alphaRef, static_cast<float>(s.alphaRef));
  // The game judges winding on a y-down screen; our rows are flipped for GL, so
  // clockwise there is counter-clockwise here.
  if (s.cullMode == 2 || s.cullMode == 3) {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    // cullMode 3 culls GL_BACK, 2 culls GL_FRONT, and any other value draws both sides.
    glCullFace(s.cullMode == 3 ? GL_BACK : GL_FRONT);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (s.zEnable) {
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets a second pass at the same depth draw over the first.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
  glUniform1i(u.fog, s.fogEnable ? 1 : 0);
  // Only the low 24 bits are used, as red, green, blue; for example, 0x00FF8000 gives 1, 0.502, 0.
  glUniform3f(u.fogColor, ((s.fogColor >> 16) & 255) / 255.0f, ((s.fogColor >> 8) & 255) / 255.0f,
              (s.fogColor & 255) / 255.0f);
  // The shader's fog factor is (end − eyeZ) / (end − start), clamped to 0..1; for example, start
  // 10, end 50 and eyeZ 30 give 0.5, a half mix with the fog colour.
  glUniform2f(u.fogRange, s.fogStart, s.fogEnd);
  // Bits 0 to 3 of colorWriteMask enable red, green, blue and alpha.
  glColorMask((s.colorWriteMask & 1) != 0, (s.colorWriteMask & 2) != 0, (s.colorWriteMask & 4) != 0,
              (s.colorWriteMask & 8) != 0);
  glUniform1i(u.modulate, s.modulate ? 1 : 0);
  glUniform1i(u.flat, s.flatShading ? 1 : 0);
  glUniform1i(u.lighting, s.lighting ? 1 : 0);
  // With transpose on, the shader's N · n equals the row-vector product of n with the inverse
  // transposed, which is how normals must be transformed.
  if (s.lighting) {
    // The inverse of the upper 3 × 3 of world × view, read row-major.
    glUniformMatrix3fv(u.normalMatrix, 1, GL_TRUE, g.normalMatrix);
    // SetLights clamps the count to kMaxLights, so the fixed arrays hold every light.
    int n = static_cast<int>(g.lights.size());
    GLint directional[kMaxLights];
    float color[kMaxLights * 3], pos[kMaxLights * 3], dir[kMaxLights * 3], range[kMaxLights],
        att[kMaxLights * 3];
    for (int i = 0; i < n; ++i) {
      const Light& l = g.lights[i];
      directional[i] = l.directional ? 1 : 0;
      const float c[3] = {l.r, l.g, l.b}, p[3] = {l.x, l.y, l.z}, d[3] = {l.dx, l.dy, l.dz},
                  a[3] = {l.att0, l.att1, l.att2};
      std::memcpy(color + 3 * i, c, sizeof c);
      std::memcpy(pos + 3 * i, p, sizeof p);
      std::memcpy(dir + 3 * i, d, sizeof d);
      std::memcpy(att + 3 * i, a, sizeof a);
      range[i] = l.range;
    }
    glUniform1i(u.lightCount, n);
    if (n > 0) {
      glUniform1iv(u.lightDirectional, n, directional);
      glUniform3fv(u.lightColor, n, color);
      glUniform3fv(u.lightPos, n, pos);
      glUniform3fv(u.lightDir, n, dir);
      glUniform1fv(u.lightRange, n, range);
      glUniform3fv(u.lightAtt, n, att);
    }
  }
  glUniform1i(u.textured, textured ? 1 : 0);
  // The texture is bound together with its program switch; an unknown handle binds 0 and uses the
  // untextured program.
  glBindTexture(GL_TEXTURE_2D, textured ? it->second.id : 0);
  GLint filter = s.linearFilter ? GL_LINEAR : GL_NEAREST;
  GLint wrap = s.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // Filter and wrap live in the single sampler object bound to unit 0, which overrides the
  // texture's own parameters.
  glSamplerParameteri(g.sampler, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(g.sampler, GL_TEXTURE_MAG_FILTER, filter);
  glSamplerParameteri(g.sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(g.sampler, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

// ---- device -----------------------------------------------------------------------------

bool Init(int backWidth, int backHeight, bool depth) {
  // Once ready, further calls do nothing and keep the existing sizes.
  if (g.ready) return true;
  // Entry points can only be loaded once the game window's context is current.
  if (!Platform::HasGameWindow()) return false;
  Platform::MakeGameContextCurrent();
  if (!LoadEntryPoints()) return false;
  // The common 2D program (textured, modulated) is made at once, so a broken
  // shader fails here.
  g.current = BuildProgram(0b110);
  // 0b110 is textured and modulated; without it Init fails, so ApplyState always has a program to
  // fall back on while ready.
  if (!g.current) return false;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &g.maxTexture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, g.maxViewport);
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);  // part of the vertex array's state
  // Vertex layout: position at byte 0, colour at 12, UV at 16 and normal at 24, with
  // sizeof(Vertex) as the stride.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  // 0xAARRGGBB in memory is B, G, R, A: GL's BGRA vertex format reads it as is.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glEnableVertexAttribArray(3);
  glGenSamplers(1, &g.sampler);
  glBindSampler(0, g.sampler);
  glActiveTexture(GL_TEXTURE0);
  // Pixel rows are tightly packed for both uploads and reads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Flat shading takes the colour of each triangle's first vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Failing here leaves ready false, so every other call stays inert.
  if (!MakeBackBuffer(backWidth, backHeight, depth)) return false;
  g.vp[0] = g.vp[1] = 0;
  g.vp[2] = backWidth;
  g.vp[3] = backHeight;
  // Reserving only avoids early reallocations; the batch can still grow to kBatchLimit.
  g.batch.reserve(4096);
  g.ready = true;
  return true;
}

// Deletes every GL object and resets the device to its initial values, except the draw-call count.
void Shutdown() {
  if (!g.ready) return;
  for (auto& [handle, t] : g.textures) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.id);
  }
  g.textures.clear();
  if (g.backFbo) glDeleteFramebuffers(1, &g.backFbo);
  if (g.backColor) glDeleteRenderbuffers(1, &g.backColor);
  if (g.backDepth) glDeleteRenderbuffers(1, &g.backDepth);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ebo);
  glDeleteVertexArrays(1, &g.vao);
  glDeleteSamplers(1, &g.sampler);
  for (auto& [key, program] : g.programs) glDeleteProgram(program.id);
  int64_t calls = g.drawCalls;
  g = Backend{};
  g.drawCalls = calls;
}

bool IsReady() { return g.ready; }

// Flushes first so pending draws land in the old buffer; the new one starts cleared and becomes
// the target.
bool ResizeBackBuffer(int width, int height, bool depth) {
  if (!g.ready || width < 1 || height < 1) return false;
  Flush();
  return MakeBackBuffer(width, height, depth);
}

int BackBufferWidth() { return g.backWidth; }
int BackBufferHeight() { return g.backHeight; }
int MaxTextureSize() { return g.maxTexture; }
void MaxViewportSize(int& width, int& height) {
  width = g.maxViewport[0];
  height = g.maxViewport[1];
}

// ---- textures and render targets -----------------------------------------------------------

namespace {

// A texture's storage, made from pixels (BGRA, rows packed) or left
// undefined; false, with nothing kept, when GL refuses it.
bool MakeStorage(Texture& t, int width, int height, const uint8_t* bgra) {
  // Sizes above MaxTextureSize are refused up front rather than left to GL.
  if (!g.ready || width < 1 || height < 1 || width > g.maxTexture || height > g.maxTexture) return false;
  Flush();
  t.width = width;
  t.height = height;
  // Old errors are dropped so that the check after glTexImage2D sees only its own failure.
  ClearErrors();
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Only level 0 exists, so the texture is complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (bgra) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A null pointer leaves the storage undefined; otherwise the BGRA bytes are stored as RGBA8.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  if (glGetError() == GL_NO_ERROR) return true;
  glDeleteTextures(1, &t.id);
  return false;
}

}  // namespace

// Returns a new handle, or 0 on failure. Render targets keep the framebuffer used for the first
// clear, and plain textures drop it afterwards.
uint32_t CreateTexture(int width, int height, bool renderTarget) {
  Texture t;
  t.renderTarget = renderTarget;
  if (!MakeStorage(t, width, height, nullptr)) return 0;
  // Start transparent black (GL leaves new storage undefined), cleared
  // through a framebuffer that render targets keep.
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The clear bound the texture's framebuffer, so the current target's framebuffer is bound again.
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo(g.target));
  // A plain texture is still returned when its clear framebuffer is incomplete, only uncleared; a
  // render target is refused in that case.
  if (!ok || !renderTarget) {
    glDeleteFramebuffers(1, &t.fbo);
    t.fbo = 0;
  }
  if (!ok && renderTarget) {
    glDeleteTextures(1, &t.id);
    return 0;
  }
  uint32_t handle = g.nextHandle++;
  g.textures[handle] = t;
  return handle;
}

uint32_t CreateTextureFrom(int width, int height, const uint8_t* bgra) {
  // The storage is made from the pixels: no clear before and no second copy.
  Texture t;
  // Null pixels are refused here because MakeStorage would take them as a request for undefined
  // storage.
  if (!bgra || !MakeStorage(t, width, height, bgra)) return 0;
  uint32_t handle = g.nextHandle++;
  g.textures[handle] = t;
  return handle;
}

// GL name of the texture, or 0 for an unknown handle.
uint32_t NativeTexture(uint32_t handle) {
  auto it = g.textures.find(handle);
  return it == g.textures.end() ? 0 : it->second.id;
}

// Unknown handles are ignored. A texture that is the current target or the bound texture is
// swapped for the back buffer or for no texture before its GL objects are deleted, so no later
// draw uses a deleted name.
void FreeTexture(uint32_t handle) {
  auto it = g.textures.find(handle);
  if (it == g.textures.end()) return;
  Flush();
  if (g.target == handle) SetRenderTarget(0);
  if (g.texture == handle) g.texture = 0;
  if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
  glDeleteTextures(1, &it->second.id);
  g.textures.erase(it);
}

// pitch is in bytes, a whole number of pixels and at least one row wide; for example, width 200
// with pitch 1024 reads rows of 256 pixels and uses the first 200 of each.
bool UploadTexture(uint32_t handle, int x, int y, int width, int height, const uint8_t* bgra,
                   int pitch) {
  auto it = g.textures.find(handle);
  if (it == g.textures.end() || !bgra || width < 1 || height < 1 || x < 0 || y < 0 ||
      x + width > it->second.width || y + height > it->second.height || pitch < width * 4 ||
      pitch % 4 != 0)
    return false;
  Flush();
  glBindTexture(GL_TEXTURE_2D, it->second.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  // Row length goes back to 0 so later uploads read packed rows again.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

// Accepts only 0 or a handle created as a render target; setting the current target again does not
// flush.
bool SetRenderTarget(uint32_t handle) {
  if (!g.ready) return false;
  if (handle != 0) {
    auto it = g.textures.find(handle);
    if (it == g.textures.end() || !it->second.renderTarget) return false;
  }
  if (handle == g.target) return true;
  Flush();
  g.target = handle;
  return true;
}

uint32_t RenderTarget() { return g.target; }

void TargetSize(int& width, int& height) {
  width = g.backWidth;
  height = g.backHeight;
  if (!g.target) return;
  // g.target is a known handle here: SetRenderTarget checks it, and FreeTexture switches away from
  // a texture before erasing it.
  const Texture& t = g.textures[g.target];
  width = t.width;
  height = t.height;
}

// Copies pixels 1:1 between the back buffer (0) and render targets; plain textures have no
// framebuffer, so copies involving them fail.
bool CopyRect(uint32_t src, int sx, int sy, int width, int height, uint32_t dst, int dx, int dy) {
  GLuint from = TargetFbo(src), to = TargetFbo(dst);
  if (!g.ready || !from || !to || width < 1 || height < 1) return false;
  Flush();
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (from == to) {
    // Overlapping copies within one target go through a temporary.
    uint32_t temp = CreateTexture(width, height, true);
    if (!temp) return false;
    // The temporary is a render target, so both recursive copies go between different
    // framebuffers.
    bool ok = CopyRect(src, sx, sy, width, height, temp, 0, 0) &&
              CopyRect(temp, 0, 0, width, height, dst, dx, dy);
    FreeTexture(temp);
    return ok;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  // Both framebuffers store rows in the same order, so the rectangle is not flipped.
  glBlitFramebuffer(sx, sy, sx + width, sy + height, dx, dy, dx + width, dy + height,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo(g.target));
  return true;
}

// ---- state and drawing -------------------------------------------------------------------

void SetViewport(int x, int y, int width, int height) {
  // Negative sizes become 0, and an unchanged viewport causes no flush.
  int vp[4] = {x, y, width > 0 ? width : 0, height > 0 ? height : 0};
  if (std::memcmp(vp, g.vp, sizeof vp) == 0) return;
  Flush();
  std::memcpy(g.vp, vp, sizeof vp);
}

// The normal matrix is recomputed only when the matrices actually change.
void SetMatrices(const float worldView[16], const float projection[16]) {
  if (std::memcmp(worldView, g.worldView, sizeof g.worldView) == 0 &&
      std::memcmp(projection, g.proj, sizeof g.proj) == 0)
    return;
  Flush();
  std::memcpy(g.worldView, worldView, sizeof g.worldView);
  std::memcpy(g.proj, projection, sizeof g.proj);
  InvertUpper3x3(g.worldView, g.normalMatrix);
}

void SetLights(const Light* lights, int count) {
  // The count is clamped to 0..kMaxLights; for example, a negative count gives no lights.
  std::vector<Light> list(lights, lights + std::clamp(count, 0, kMaxLights));
  if (list == g.lights) return;
  Flush();
  g.lights = std::move(list);
}

void SetState(const State& s) {
  if (s == g.state) return;
  Flush();
  g.state = s;
}

const State& GetState() { return g.state; }

void SetTexture(uint32_t handle) {
  if (handle == g.texture) return;
  Flush();
  g.texture = handle;
}

// Room in the batch for `count` more vertices of the topology.
void Reserve(Topology topology, int count) {
  // Flushes when the topology differs or when the new vertices would pass kBatchLimit; an empty
  // batch simply takes the new topology.
  if (!g.batch.empty() &&
      (topology != g.batchTopology || g.batch.size() + static_cast<size_t>(count) > kBatchLimit))
    Flush();
  g.batchTopology = topology;
}

void Draw(Topology topology, const Vertex* vertices, int count) {
  if (!g.ready || count <= 0) return;
  if (topology == Topology::Triangles) {
    // Long lists go in pieces of whole triangles that indices can reach.
    constexpr int kPiece = kBatchLimit - kBatchLimit % 3 - 3;
    // One shared 0, 1, 2, … index list, built on first use, serves every piece.
    static std::vector<uint16_t> sequence;
    if (sequence.empty()) {
      sequence.resize(kPiece);
      for (size_t i = 0; i < sequence.size(); ++i) sequence[i] = static_cast<uint16_t>(i);
    }
    for (int at = 0; at < count; at += kPiece) {
      const int n = std::min(kPiece, count - at);
      DrawIndexed(vertices + at, n, sequence.data(), n);
    }
    return;
  }
  Reserve(topology, count);
  g.batch.insert(g.batch.end(), vertices, vertices + count);
}

void DrawIndexed(const Vertex* vertices, int count, const uint16_t* indices, int indexCount) {
  // More than kBatchLimit vertices are refused because 16-bit indices could not address them;
  // indices count from the start of vertices.
  if (!g.ready || count <= 0 || indexCount <= 0 || count > kBatchLimit) return;
  Reserve(Topology::Triangles, count);
  // Reserve has flushed if the vertices would not fit, so base plus an index below count stays
  // below 65536.
  const auto base = static_cast<uint16_t>(g.batch.size());
  g.batch.insert(g.batch.end(), vertices, vertices + count);
  for (int i = 0; i < indexCount; ++i) g.indices.push_back(static_cast<uint16_t>(base + indices[i]));
}

// Applies the whole requested state, draws the pending batch and empties it; an empty batch sends
// nothing.
void Flush() {
  if (g.batch.empty()) return;
  // ApplyState binds the vertex array, which makes the element array buffer below g.ebo.
  ApplyState();
  size_t bytes = g.batch.size() * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // Orphan the buffer so the driver never waits for the previous draw.
  size_t capacity = bytes > g.vboCapacity ? bytes : g.vboCapacity;
  // The store keeps the largest size seen; for example, after a 20000-vertex batch, a 100-vertex
  // batch still gets the large store but uploads only its own bytes.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  g.vboCapacity = capacity;
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g.batch.data());
  if (g.batchTopology == Topology::Triangles) {
    const size_t indexBytes = g.indices.size() * sizeof(uint16_t);
    g.eboCapacity = std::max(indexBytes, g.eboCapacity);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.eboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), g.indices.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.indices.size()), GL_UNSIGNED_SHORT, nullptr);
  } else {
    // Points and lines draw their vertices in order, without indices.
    glDrawArrays(g.batchTopology == Topology::Points ? GL_POINTS : GL_LINES, 0, static_cast<GLsizei>(g.batch.size()));
  }
  ++g.drawCalls;
  g.batch.clear();
  g.indices.clear();
}

// The scissor limits the clear to the viewport rectangle. Depth is cleared only on the back
// buffer, and only when it has a depth buffer, because render targets have none.
void Clear(bool color, bool depth, uint32_t argb, float z) {
  if (!g.ready) return;
  Flush();
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo(g.target));
  glEnable(GL_SCISSOR_TEST);
  glScissor(g.vp[0], g.vp[1], g.vp[2], g.vp[3]);
  GLbitfield mask = 0;
  if (color) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // For example, argb 0x80FF0000 clears to red with alpha 0.502.
    glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                 ((argb >> 24) & 255) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (depth && g.target == 0 && g.backHasDepth) {
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  glDisable(GL_SCISSOR_TEST);
}

// Reads BGRA bytes with packed rows from the current target; the rectangle must lie inside the
// target.
bool ReadPixels(int x, int y, int width, int height, uint8_t* out) {
  if (!g.ready || !out || width < 1 || height < 1) return false;
  int tw = 0, th = 0;
  TargetSize(tw, th);
  if (x < 0 || y < 0 || x + width > tw || y + height > th) return false;
  Flush();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, TargetFbo(g.target));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  ClearErrors();
  glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out);
  return glGetError() == GL_NO_ERROR;
}

namespace {

// The arguments of the last Present, kept so that RepaintLastFrame can draw the same picture;
// valid stays false until the first Present.
struct RPresented {
  bool valid = false;
  int srcWidth = 0, srcHeight = 0, dstX = 0, dstY = 0, dstWidth = 0, dstHeight = 0;
  uint32_t bandColor = 0;
};
RPresented g_lastPresent;

// Copies the back buffer into the window's framebuffer (no swap).
void DrawIntoWindow(const RPresented& p) {
  SDL_Window* window = Platform::Internal::GameWindow();
  int winW = 0, winH = 0;
  if (window) SDL_GL_GetDrawableSize(window, &winW, &winH);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const bool drawn = p.srcWidth > 0 && p.srcHeight > 0 && p.dstWidth > 0 && p.dstHeight > 0;
  // The bands only show where the picture does not cover the window.
  if (!drawn || p.dstX > 0 || p.dstY > 0 || p.dstX + p.dstWidth < winW || p.dstY + p.dstHeight < winH) {
    glClearColor(((p.bandColor >> 16) & 255) / 255.0f, ((p.bandColor >> 8) & 255) / 255.0f,
                 (p.bandColor & 255) / 255.0f, 1.0f);
    // The clear covers the whole window, and the picture is blitted over it afterwards.
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (drawn) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.backFbo);
    // Our rows run top-down, the window's bottom-up: the copy flips. An
    // unscaled picture is copied pixel for pixel.
    const GLenum filter = p.srcWidth == p.dstWidth && p.srcHeight == p.dstHeight ? GL_NEAREST : GL_LINEAR;
    // Destination y runs from winH − dstY down to winH − dstY − dstHeight; for example, a 600-high
    // window with dstY 60 and dstHeight 480 takes source rows 0..480 to window rows 540..60.
    glBlitFramebuffer(0, 0, p.srcWidth, p.srcHeight, p.dstX, winH - p.dstY, p.dstX + p.dstWidth,
                      winH - p.dstY - p.dstHeight, GL_COLOR_BUFFER_BIT, filter);
  }
}

}  // namespace

void Present(int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight,
             uint32_t bandColor) {
  if (!g.ready) return;
  Flush();
  g_lastPresent = {true, srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight, bandColor};
  DrawIntoWindow(g_lastPresent);
  Platform::SwapGameWindow();
  // DrawIntoWindow left the window and the back buffer bound, so the current target is bound again
  // for later calls.
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo(g.target));
}

// Draws the last presented picture into the window again without swapping; returns false before
// any Present.
bool RepaintLastFrame() {
  if (!g.ready || !g_lastPresent.valid) return false;
  Flush();
  DrawIntoWindow(g_lastPresent);
  return true;
}

void BindWindowFramebuffer() {
  if (g.ready) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RestoreTarget() {
  if (g.ready) glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo(g.target));
}

// x and y count from the top-left of the drawable while GL rows count from the bottom, hence winH
// − 1 − y.
bool ReadWindowPixel(int x, int y, uint32_t& argb) {
  if (!g.ready) return false;
  Flush();
  SDL_Window* window = Platform::Internal::GameWindow();
  int winW = 0, winH = 0;
  if (window) SDL_GL_GetDrawableSize(window, &winW, &winH);
  if (x < 0 || y < 0 || x >= winW || y >= winH) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Offscreen surfaces keep the presented picture in the back buffer.
  glReadBuffer(GL_BACK);
  uint8_t p[4] = {};
  glReadPixels(x, winH - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, p);
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo(g.target));
  // The bytes arrive as B, G, R, A and are packed into 0xAARRGGBB.
  argb = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
  return true;
}

// Counts draws since start-up, because Shutdown keeps the count.
int64_t DrawCallCount() { return g.drawCalls; }

}  // namespace RenderGL
