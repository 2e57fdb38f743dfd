// The recording GLCalls of the view tests.
#include "host/view/tests/gl_recorder.h"

#include <cstdio>

namespace {

// Gives the GL names of the enums the paint and the tests use, so rows can say "DEPTH_TEST" rather
// than a number; any other value falls through to its decimal text, so an unexpected enum still
// shows up in a failing row.
std::string EnumName(GLenum value)
{
    switch (value) {
    case GL_DEPTH_TEST: return "DEPTH_TEST";
    case GL_LIGHTING: return "LIGHTING";
    case GL_LIGHT0: return "LIGHT0";
    case GL_COLOR_MATERIAL: return "COLOR_MATERIAL";
    case GL_LINE_STIPPLE: return "LINE_STIPPLE";
    case GL_LESS: return "LESS";
    case GL_LEQUAL: return "LEQUAL";
    case GL_PROJECTION: return "PROJECTION";
    case GL_MODELVIEW: return "MODELVIEW";
    case GL_TEXTURE: return "TEXTURE";
    case GL_MATRIX_MODE: return "MATRIX_MODE";
    case GL_LIGHT_MODEL_TWO_SIDE: return "LIGHT_MODEL_TWO_SIDE";
    case GL_LIGHT_MODEL_LOCAL_VIEWER: return "LIGHT_MODEL_LOCAL_VIEWER";
    case GL_LIGHT_MODEL_AMBIENT: return "LIGHT_MODEL_AMBIENT";
    case GL_AMBIENT: return "AMBIENT";
    case GL_DIFFUSE: return "DIFFUSE";
    case GL_POSITION: return "POSITION";
    default: return std::to_string(value);
    }
}

} // namespace

// Tests are checked with these names, which is why the handles in the header are fixed, distinct
// values. The checks run in order, so if two fields ever held the same handle the earlier name
// would win; a handle matching none of the four fields prints "?".
static std::string HandleName(const GLRecorder& r, const void* handle)
{
    if (handle == nullptr) {
        return "null";
    }
    if (handle == r.windowDC) {
        return "dc";
    }
    if (handle == r.newContext) {
        return "rc";
    }
    if (handle == r.currentDC) {
        return "old-dc";
    }
    if (handle == r.currentContext) {
        return "old-rc";
    }
    return "?";
}

// With failGetDC set, the call is still recorded before the null comes back, so a test can see
// where the paint stopped.
HDC GLRecorder::GetDC(HWND)
{
    recorder.Call("gl", "GetDC");
    return failGetDC ? nullptr : windowDC;
}
int GLRecorder::ReleaseDC(HWND, HDC dc)
{
    recorder.Call("gl", "ReleaseDC", HandleName(*this, dc));
    return 1;
}
// Records the descriptor fields the paint fills in. It answers 7 as the chosen format, so the
// paint test expects SetPixelFormat to receive that same 7; with failChoose set it answers 0.
int GLRecorder::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* d)
{
    char flags[16];
    std::snprintf(flags, sizeof flags, "flags %#x", static_cast<unsigned>(d->dwFlags));
    recorder.Call("gl", "ChoosePixelFormat", HandleName(*this, dc), "size " + std::to_string(d->nSize),
                  "version " + std::to_string(d->nVersion), flags, "type " + std::to_string(d->iPixelType),
                  "colour " + std::to_string(d->cColorBits), "depth " + std::to_string(d->cDepthBits));
    return failChoose ? 0 : 7;
}
BOOL GLRecorder::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    recorder.Call("gl", "SetPixelFormat", HandleName(*this, dc), format);
    return TRUE;
}
HGLRC GLRecorder::CreateContext(HDC dc)
{
    recorder.Call("gl", "CreateContext", HandleName(*this, dc));
    return failCreate ? nullptr : newContext;
}
// Only the switch to the new context fails. Restoring the previous "old-dc"/"old-rc" pair still
// succeeds, so the failure tests can check that the paint restores it.
BOOL GLRecorder::MakeCurrent(HDC dc, HGLRC context)
{
    recorder.Call("gl", "MakeCurrent", HandleName(*this, dc), HandleName(*this, context));
    if (failMakeCurrent && context == newContext) {
        return FALSE;
    }
    return TRUE;
}
BOOL GLRecorder::DeleteContext(HGLRC context)
{
    recorder.Call("gl", "DeleteContext", HandleName(*this, context));
    return failDelete ? FALSE : TRUE;
}
// Returns what was current before the paint. The paint later hands these back to MakeCurrent,
// which shows up as "old-dc", "old-rc".
HDC GLRecorder::GetCurrentDC()
{
    recorder.Call("gl", "GetCurrentDC");
    return currentDC;
}
HGLRC GLRecorder::GetCurrentContext()
{
    recorder.Call("gl", "GetCurrentContext");
    return currentContext;
}
BOOL GLRecorder::SwapBuffers(HDC dc)
{
    recorder.Call("gl", "SwapBuffers", HandleName(*this, dc));
    return failSwap ? FALSE : TRUE;
}
void GLRecorder::ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    recorder.Call("gl", "ClearColor", r, g, b, a);
}
void GLRecorder::ClearDepth(GLclampd depth) { recorder.Call("gl", "ClearDepth", depth); }
// Only the combined colour and depth mask gets a name; any other mask is logged as its number.
void GLRecorder::Clear(GLbitfield mask)
{
    recorder.Call("gl", "Clear",
                  mask == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) ? "COLOR|DEPTH" : std::to_string(mask));
}
void GLRecorder::Enable(GLenum capability) { recorder.Call("gl", "Enable", EnumName(capability)); }
void GLRecorder::Disable(GLenum capability) { recorder.Call("gl", "Disable", EnumName(capability)); }
void GLRecorder::DepthFunc(GLenum function) { recorder.Call("gl", "DepthFunc", EnumName(function)); }
// Writes only for GL_MATRIX_MODE and leaves the output untouched for any other name. matrixMode
// starts as GL_TEXTURE, so the final "MatrixMode TEXTURE" row shows the paint put back the mode it
// read.
void GLRecorder::GetIntegerv(GLenum name, GLint* values)
{
    recorder.Call("gl", "GetIntegerv", EnumName(name));
    if (name == GL_MATRIX_MODE) {
        *values = matrixMode;
    }
}
void GLRecorder::MatrixMode(GLenum mode) { recorder.Call("gl", "MatrixMode", EnumName(mode)); }
void GLRecorder::LoadIdentity() { recorder.Call("gl", "LoadIdentity"); }
// Copies 16 doubles, so the caller must pass a full 4x4 matrix. The copies keep the order of loads
// and multiplies for the projection test.
void GLRecorder::LoadMatrixd(const double* matrix)
{
    recorder.Call("gl", "LoadMatrixd");
    matrices.emplace_back(matrix, matrix + 16);
}
void GLRecorder::MultMatrixd(const double* matrix)
{
    recorder.Call("gl", "MultMatrixd");
    matrices.emplace_back(matrix, matrix + 16);
}
void GLRecorder::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    recorder.Call("gl", "Viewport", x, y, width, height);
}
void GLRecorder::LightModelf(GLenum name, GLfloat value) { recorder.Call("gl", "LightModelf", EnumName(name), value); }
void GLRecorder::LightModelfv(GLenum name, const GLfloat* v)
{
    recorder.Call("gl", "LightModelfv", EnumName(name), v[0], v[1], v[2], v[3]);
}
void GLRecorder::Lightfv(GLenum light, GLenum name, const GLfloat* v)
{
    recorder.Call("gl", "Lightfv", EnumName(light), EnumName(name), v[0], v[1], v[2], v[3]);
}
void GLRecorder::Finish() { recorder.Call("gl", "Finish"); }
// Only GL_LINES is named; other modes are logged by number.
void GLRecorder::Begin(GLenum mode) { recorder.Call("gl", "Begin", mode == GL_LINES ? "LINES" : std::to_string(mode)); }
void GLRecorder::End() { recorder.Call("gl", "End"); }
void GLRecorder::Vertex3d(double x, double y, double z) { recorder.Call("gl", "Vertex", x, y, z); }

// Keeps the logged calls whose method is in the list, in log order and whatever their object, so
// scene calls such as "DrawObjects" are found too. The break stops a call from being added twice
// when a name repeats in the list.
std::vector<nuvex::user::testing::Delivered> GLRecorder::Only(std::initializer_list<const char*> methods) const
{
    std::vector<nuvex::user::testing::Delivered> calls;
    for (const nuvex::user::testing::Delivered& call : recorder.Calls()) {
        for (const char* method : methods) {
            if (call.method == method) {
                calls.push_back(call);
                break;
            }
        }
    }
    return calls;
}
