#include "Files/Function/Function_Surface.h"

#include <cstdlib>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Colour.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Platform/MemoryManager.h"

namespace {

using Args = RValue*;

constexpr uint32_t REF_SURFACE = 0x8000004;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr int MAX_SURFACE_SIZE = 8192;
// Render states switched off while one surface is copied into another.
constexpr int RS_ZENABLE = 1;
constexpr int RS_ALPHABLENDENABLE = 12;

int SurfaceArg(const Args args, int i) { return ZubGetRef(args, i, REF_SURFACE, ZubRefValidator(nullptr), true); }
float F(const Args args, int i) { return ZubGetFloat(args, i); }
int I(const Args args, int i) { return ZubGetInt32(args, i); }
uint32_t C(const Args args, int i) { return uint32_t(ZubGetInt32(args, i)); }
float DrawAlpha() { return GR_Draw_Get_Alpha(); }

// The surface must exist for drawing, saving, reading and copying.
bool RequireSurface(int id)
{
    if (GR_Surface_Exists(id)) return true;
    ZubError("Trying to use non-existing surface.");
    return false;
}

bool IsSurfaceFormat(int format)
{
    return format == 6 || (format >= 9 && format <= 15);
}

// A surface format the GPU can render into.
bool FormatUsable(int format)
{
    switch (format) {
    case 6:
    case 11: return true;
    case 9: return g_SupportSubFourChannelHalfFloatSurfs;
    case 10: return g_SupportSubFourChannelFloatSurfs;
    case 12:
    case 13: return g_SupportSubFourChannelIntSurfs;
    case 14: return g_SupportHalfFloatSurfs;
    case 15: return g_SupportFloatSurfs;
    default: return false;
    }
}

bool IsApplicationSurface(int id) { return id == g_ApplicationSurface && id >= 0; }

// Writes the rectangle of an rgba8unorm surface as a PNG file or into a buffer.
void SavePart(const Args args, const char* builtin, int id, int x, int y, int w, int h)
{
    const eTextureFormat format = GR_Surface_Get_Format(id);
    if (format != eTextureFormat_A8R8G8B8) {
        ZubError("%s: surface format is %s but must be %s", builtin, GetSurfaceFormatName(format),
                 GetSurfaceFormatName(eTextureFormat_A8R8G8B8));
        return;
    }
    const bool toFile = args[1].Kind() == VALUE_STRING;
    IBuffer* buffer = toFile ? nullptr : Surface_BufferArg(args, 1);
    if (!toFile && buffer == nullptr) return;
    IBitmap* bitmap = GR_Surface_Screenshot_Part(id, x, y, w, h);
    if (bitmap == nullptr) return;
    void* rowStart = nullptr;
    int stride = 0;
    void* bits = bitmap->LockBits(0, &rowStart, &stride);
    WritePNG32(toFile ? ZubGetString(args, 1) : nullptr, bits, w, h, buffer);
    bitmap->UnlockBits(bits);
    delete bitmap;
}

void Copy(int destination, const Args args, int source, int left, int top, int w, int h, bool whole)
{
    ZubKez_surface_set_target_ext(0, destination, -1);
    g_States.SaveStates();
    g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
    g_States.SetRenderState(RS_ZENABLE, 0);
    const int x = I(args, 1), y = I(args, 2);
    Texture* from = GR_Texture_Get_Surface(GR_Surface_Get_Texture(source));
    Texture* to = GR_Texture_Get_Surface(GR_Surface_Get_Texture(destination));
    if (whole) {
        left = top = 0;
        w = GR_Surface_Get_Width(source);
        h = GR_Surface_Get_Height(source);
    }
    Graphics::SurfaceCopy(to, x, y, from, left, top, w, h);
    Graphics::Flush();
    g_States.RestoreStates(true);
    ZubKez_surface_reset_target();
}

}  // namespace

void F_ShaderEnableCornerId(RValue&, CInstance*, CInstance*, int, Args args) { g_MarkVerts = ZubGetBool(args, 0); }

void F_SurfaceCreate(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    const int w = I(args, 0), h = I(args, 1);
    if (w < 1 || h < 1) {
        ZubError("Can't create a surface with either a width or height with a value less than or equal to zero");
        SetResultReal(result, 0);
        return;
    }
    int format = eTextureFormat_A8R8G8B8;
    if (argc >= 3) {
        format = I(args, 2);
        if (!IsSurfaceFormat(format)) {
            ZubError("Surface can't be created with format %d\n", format);
            return;
        }
        if (!FormatUsable(format)) {
            ZubError("Platform doesn't support surface created with format %d\n", format);
            return;
        }
    }
    SetResultRef(result, REF_SURFACE, GR_Surface_Create(w, h, -1, eTextureFormat(format)));
}

void F_SurfaceCreateExt(RValue&, CInstance*, CInstance*, int, Args) { ZubError("surface_create_ext() not supported"); }

void F_SurfaceFormatIsSupported(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const int format = I(args, 0);
    SetResultReal(result, IsSurfaceFormat(format) && FormatUsable(format) ? 1 : 0);
}

void F_SurfaceGetFormat(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const int id = SurfaceArg(args, 0);
    SetResultReal(result, GR_Surface_Exists(id) ? int(GR_Surface_Get_Format(id)) : 0);
}

void F_SurfaceResize(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const int id = SurfaceArg(args, 0);
    const int w = I(args, 1), h = I(args, 2);
    if (w < 1 || w > MAX_SURFACE_SIZE || h < 1 || h > MAX_SURFACE_SIZE) {
        ZubError("Invalid surface dimensions");
        return;
    }
    if (IsApplicationSurface(id)) {
        g_NewApplicationWidth = w;
        g_NewApplicationHeight = h;
        g_NewApplicationSize = true;
        SetResultReal(result, 1);
        return;
    }
    if (!GR_Surface_Exists(id)) {
        ZubError("Surface does not exist");
        return;
    }
    if (GR_Surface_Resize(id, w, h)) SetResultReal(result, 1);
}

void F_SurfaceFree(RValue&, CInstance*, CInstance*, int, Args args)
{
    if (args[0].Kind() == VALUE_UNDEFINED) return;
    const int id = SurfaceArg(args, 0);
    if (id < 0) return;
    if (FindActiveSurface(id)) {
        ZubError("Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
                 "surface stack.");
        return;
    }
    GR_Surface_Free(id, false);
}

void F_SurfaceExists(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const int id = ZubGetRef(args, 0, REF_SURFACE, ZubRefValidator(nullptr), true, true);
    SetResultReal(result, id >= 0 && GR_Surface_Exists(id) ? 1 : 0);
}

void F_SurfaceGetWidth(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultReal(result, GR_Surface_Get_Width(SurfaceArg(args, 0)));
}
void F_SurfaceGetHeight(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultReal(result, GR_Surface_Get_Height(SurfaceArg(args, 0)));
}
void F_SurfaceGetTexture(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultInt64(result, GR_Surface_Get_Texture(SurfaceArg(args, 0)));
}
void F_SurfaceGetTextureDepth(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultInt64(result, GR_Surface_Get_Texture_Depth(SurfaceArg(args, 0)));
}

void F_SurfaceGetTarget(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, ZubKez_surface_get_target()); }
void F_SurfaceGetTargetDepth(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, ZubKez_surface_get_target_depth());
}
void F_SurfaceGetTargetExt(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultReal(result, ZubKez_surface_get_target_ext(I(args, 0)));
}

bool ZubKez_surface_set_target(int surface, int depthSurface)
{
    return ZubKez_surface_set_target_ext(0, surface, depthSurface);
}

void F_SurfaceSetTarget(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    const int id = SurfaceArg(args, 0);
    const int depth = argc >= 2 ? SurfaceArg(args, 1) : -1;
    SetResultReal(result, ZubKez_surface_set_target(id, depth) ? 1 : 0);
}

void F_SurfaceSetTargetExt(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultReal(result, ZubKez_surface_set_target_ext(I(args, 0), SurfaceArg(args, 1), -1) ? 1 : 0);
}

void F_SurfaceResetTarget(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, ZubKez_surface_reset_target() ? 1 : 0);
}

void F_SurfaceDepthDisable(RValue&, CInstance*, CInstance*, int, Args args)
{
    g_createsurfacedepthbuffers = !ZubGetBool(args, 0);
}
void F_SurfaceGetDepthDisable(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, g_createsurfacedepthbuffers ? 0 : 1);
}
void F_SurfaceHasDepth(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultBool(result, GR_Surface_Has_Depth(SurfaceArg(args, 0)));
}

void F_DrawSurface(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int id = SurfaceArg(a, 0);
    if (RequireSurface(id)) GR_Surface_Draw(id, F(a, 1), F(a, 2), 1.0f, 1.0f, 0.0f, WHITE, DrawAlpha());
}
void F_DrawSurfaceExt(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int id = SurfaceArg(a, 0);
    if (RequireSurface(id)) GR_Surface_Draw(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}
void F_DrawSurfaceStretched(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int id = SurfaceArg(a, 0);
    if (RequireSurface(id)) GR_Surface_DrawStretched(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), WHITE, DrawAlpha());
}
void F_DrawSurfaceStretchedExt(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int id = SurfaceArg(a, 0);
    if (RequireSurface(id)) GR_Surface_DrawStretched(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), F(a, 6));
}
void F_DrawSurfacePart(RValue&, CInstance*, CInstance*, int, Args a)
{
    ZubKez_draw_surface_part_ext(SurfaceArg(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), 1.0f, 1.0f,
                                 WHITE, DrawAlpha());
}
void F_DrawSurfacePartExt(RValue&, CInstance*, CInstance*, int, Args a)
{
    ZubKez_draw_surface_part_ext(SurfaceArg(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7),
                                 F(a, 8), C(a, 9), F(a, 10));
}
void F_DrawSurfaceGeneral(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int id = SurfaceArg(a, 0);
    if (!RequireSurface(id)) return;
    GR_Surface_DrawGeneral(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9),
                           C(a, 10), C(a, 11), C(a, 12), C(a, 13), F(a, 14));
}

namespace {

// Tiles over the whole room from (x, y); nothing while no room runs.
void DrawTiled(const Args a, float xscale, float yscale, uint32_t colour, float alpha)
{
    if (Run_Room == nullptr) return;
    const int id = SurfaceArg(a, 0);
    if (!RequireSurface(id)) return;
    GR_Surface_DrawTiled(id, F(a, 1), F(a, 2), xscale, yscale, true, true, 0.0f, 0.0f, float(Run_Room->m_width),
                         float(Run_Room->m_height), colour, alpha);
}

}  // namespace

void F_DrawSurfaceTiled(RValue&, CInstance*, CInstance*, int, Args a) { DrawTiled(a, 1.0f, 1.0f, WHITE, DrawAlpha()); }
void F_DrawSurfaceTiledExt(RValue&, CInstance*, CInstance*, int, Args a)
{
    DrawTiled(a, F(a, 3), F(a, 4), C(a, 5), F(a, 6));
}

void F_SurfaceSave(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int id = SurfaceArg(args, 0);
    if (!RequireSurface(id)) return;
    SavePart(args, "F_SurfaceSave", id, 0, 0, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id));
}

void F_SurfaceSavePart(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int id = SurfaceArg(args, 0);
    const int x = I(args, 2), y = I(args, 3), w = I(args, 4), h = I(args, 5);
    if (!RequireSurface(id)) return;
    SavePart(args, "F_SurfaceSavePart", id, x, y, w, h);
}

void F_SurfaceGetPixelExt(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultReal(result, 0);
    const int id = SurfaceArg(args, 0);
    if (!RequireSurface(id)) return;
    Texture* texture = GR_Texture_Get_Surface(GR_Surface_Get_Texture(id));
    if (texture == nullptr) return;
    void* pixel = Graphics::Surface_GrabRect(texture, I(args, 1), I(args, 2), 1, 1);
    if (pixel == nullptr) return;
    const eTextureFormat format = texture->format;
    const int converted = ConvertSurfColToRValue(result, pixel, format);
    MemoryManager::Free(pixel, false);
    if (converted < 0)
        ZubError("F_SurfaceGetPixelExt trying to get pixel from surface with unsupported format %s",
                 GetSurfaceFormatName(format));
}

void F_SurfaceGetPixel(RValue& result, CInstance* self, CInstance* other, int argc, Args args)
{
    F_SurfaceGetPixelExt(result, self, other, argc, args);
    DropPixelAlpha(result);
}

void F_SurfaceCopy(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int destination = SurfaceArg(args, 0);
    const int source = SurfaceArg(args, 3);
    if (!RequireSurface(destination) || !RequireSurface(source)) return;
    Copy(destination, args, source, 0, 0, 0, 0, true);
}

void F_SurfaceCopyPart(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int destination = SurfaceArg(args, 0);
    const int source = SurfaceArg(args, 3);
    if (!RequireSurface(destination) || !RequireSurface(source)) return;
    Copy(destination, args, source, I(args, 4), I(args, 5), I(args, 6), I(args, 7), false);
}
