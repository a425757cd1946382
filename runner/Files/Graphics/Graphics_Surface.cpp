#include "Files/Graphics/Graphics_Surface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Files/Platform/TBitmap.h"

float g_GLCoordFixScaleY = 1.0f;
int32_t g_currSurfID = 0;
bool g_createsurfacedepthbuffers = true;
int32_t currenttargets[4] = {-1, -1, -1, -1};
int32_t currentDepthBuffer = -1;
int32_t StackSP = 0;

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;

struct SurfaceStackEntry {
    int viewPortX, viewPortY, viewPortW, viewPortH;
    float viewX, viewY, viewW, viewH, viewAngle;
    zubMatrix viewMat, projMat;
    int cameraId;
    bool ignoreCull;
    int32_t targets[4];
    int32_t depthTarget;
};

std::array<SurfaceStackEntry, 32> SurfaceStack{};

// 128 chained buckets, bucket = id & 127.
std::array<std::vector<RSurface*>, 128> g_surfaces;

std::vector<RSurface*>& BucketOf(int id)
{
    return g_surfaces[size_t(id & 127)];
}

void RemoveRecord(int id)
{
    std::vector<RSurface*>& bucket = BucketOf(id);
    const auto it = std::find_if(bucket.begin(), bucket.end(), [id](const RSurface* s) { return s->id == id; });
    if (it == bucket.end()) return;
    delete *it;
    bucket.erase(it);
}

bool IsBound(int id)
{
    return id == currentDepthBuffer || std::find(std::begin(currenttargets), std::end(currenttargets), id) !=
                                           std::end(currenttargets);
}

void FreeTextures(RSurface* surface)
{
    if (IsBound(surface->id)) ZubKez_surface_reset_target();
    GR_Texture_Free(surface->texture);
    GR_Texture_Free(surface->depthTexture);
}

RSurface* _FreeSurfaceData(int id)
{
    RSurface* surface = GR_Surface_Get(id);
    if (surface) FreeTextures(surface);
    return surface;
}

RSurface* NewRecord()
{
    int id = g_currSurfID;
    while (GR_Surface_Get(id)) ++id;
    g_currSurfID = id + 1;
    auto* surface = new RSurface{id, 0, 0, 0, 0};
    BucketOf(id).push_back(surface);
    return surface;
}

int FailCreate(int id)
{
    if (id == g_ApplicationSurface) g_ApplicationWidth = g_ApplicationHeight = 1;
    RemoveRecord(id);
    return -1;
}

int MakeColour(int width, int height, eTextureFormat format, bool special)
{
    return GR_Texture_Create_Empty(width, height, true, special, format);
}

int MakeDepth(int width, int height, bool special)
{
    return GR_Texture_Create_Empty(width, height, false, special, eTextureFormat(8));
}

int CreateWith(int width, int height, int id, eTextureFormat format, bool special)
{
    RSurface* surface = id < 0 ? NewRecord() : GR_Surface_Get(id);
    if (!surface) return -1;
    id = surface->id;
    const int colour = MakeColour(width, height, format, special);
    if (colour < 0) return FailCreate(id);
    int depth = -1;
    if (g_createsurfacedepthbuffers) {
        depth = MakeDepth(width, height, special);
        if (depth < 0) {
            GR_Texture_Free(colour);
            return FailCreate(id);
        }
    }
    *surface = RSurface{id, colour, depth, width, height};
    if (id == g_ApplicationSurface) {
        g_ApplicationWidth = width;
        g_ApplicationHeight = height;
    }
    return id;
}

bool InStackEntries(int id)
{
    for (int i = 0; i < StackSP; ++i) {
        const SurfaceStackEntry& entry = SurfaceStack[size_t(i)];
        if (entry.depthTarget == id) return true;
        if (std::find(std::begin(entry.targets), std::end(entry.targets), id) != std::end(entry.targets)) return true;
    }
    return false;
}

void UpdateCoordFix()
{
    g_GLCoordFixScaleY = g_RenderTargetActive == -1 ? 0.0f : -1.0f;
}

void PushEntry()
{
    SurfaceStackEntry& entry = SurfaceStack[size_t(StackSP)];
    entry.viewPortX = g_ViewPortX;
    entry.viewPortY = g_ViewPortY;
    entry.viewPortW = g_ViewPortW;
    entry.viewPortH = g_ViewPortH;
    entry.ignoreCull = CSprite::ms_ignoreCull;
    const CCamera* camera = g_CM.GetActiveCamera();
    if (camera) {
        entry.viewX = camera->GetViewX();
        entry.viewY = camera->GetViewY();
        entry.viewW = camera->GetViewWidth();
        entry.viewH = camera->GetViewHeight();
        entry.viewAngle = camera->GetViewAngle();
        entry.viewMat = camera->GetViewMat();
        entry.projMat = camera->GetProjMat();
        entry.cameraId = camera->GetID();
    } else {
        entry.viewX = g_ViewAreaX;
        entry.viewY = g_ViewAreaY;
        entry.viewW = g_ViewAreaW;
        entry.viewH = g_ViewAreaH;
        entry.viewAngle = g_ViewAreaA;
        entry.cameraId = -1;
    }
    std::copy(std::begin(currenttargets), std::end(currenttargets), std::begin(entry.targets));
    entry.depthTarget = currentDepthBuffer;
    ++StackSP;
}

bool TargetsDiffer(const SurfaceStackEntry& entry)
{
    return entry.depthTarget != currentDepthBuffer ||
           !std::equal(std::begin(currenttargets), std::end(currenttargets), std::begin(entry.targets));
}

bool TakeClearFlag(Texture* texture)
{
    if (!texture || !(texture->flags & eTextureFlag_ClearOnUse)) return false;
    texture->flags &= ~uint32_t(eTextureFlag_ClearOnUse);
    return true;
}

bool SetExtraTarget(int stage, int surface, Texture* colour, bool changed)
{
    if (!changed) return true;
    currenttargets[stage] = surface;
    const bool result = Graphics::SetRenderTarget(stage, colour, nullptr);
    if (TakeClearFlag(colour)) Graphics::Clear(0, 1.0f, 0, int((0x1000000u << stage) | 9u));
    return result;
}

bool SetMainTarget(int surface, int depthSurface, Texture* colour, Texture* depth, bool changed)
{
    PushEntry();
    if (!changed) return true;
    if (!Graphics::SaveRenderTarget()) {
        ZubError("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (!Graphics::SetRenderTarget(0, colour, depth)) {
        dbg_csol.Output("surface_set_target failing as SetRenderTarget failed %d\n", StackSP);
        return false;
    }
    const RSurface* record = GR_Surface_Get(surface);
    GR_D3D_Set_View_Port(0, 0, record->width, record->height);
    UpdateDefaultCamera(0.0f, 0.0f, float(record->width), float(record->height), 0.0f);
    UpdateCoordFix();
    int flags = TakeClearFlag(colour) ? 1 : 0;
    if (TakeClearFlag(depth)) flags += 6;
    if (flags) Graphics::Clear(0, 1.0f, 0, flags + 0x1000008);
    currenttargets[0] = surface;
    currentDepthBuffer = depthSurface;
    return true;
}

void GiveMatrices(CCamera* camera, const SurfaceStackEntry& entry)
{
    camera->SetViewMat(entry.viewMat);
    camera->SetProjMat(entry.projMat);
    camera->ApplyMatrices();
}

void RestoreView(const SurfaceStackEntry& entry)
{
    GR_D3D_Set_View_Port(entry.viewPortX, entry.viewPortY, entry.viewPortW, entry.viewPortH);
    CCamera* saved = entry.cameraId >= 0 ? g_CM.GetCamera(entry.cameraId) : nullptr;
    if (saved) {
        g_CM.SetActiveCamera(saved);
        GiveMatrices(saved, entry);
        if (entry.cameraId != g_DefaultCameraID) return;
    }
    UpdateCamera(entry.viewX, entry.viewY, entry.viewW, entry.viewH, entry.viewAngle, g_CM.GetActiveCamera());
    if (CCamera* active = g_CM.GetActiveCamera()) GiveMatrices(active, entry);
}

uint8_t* GrabClipped(Texture* texture, int x, int y, int w, int h)
{
    if (x >= 0 && y >= 0 && x + w <= texture->width && y + h <= texture->height)
        return static_cast<uint8_t*>(Graphics::Surface_GrabRect(texture, x, y, w, h));
    dbg_csol.Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y, w, h);
    auto* pixels = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, texture->width), bottom = std::min(y + h, texture->height);
    if (right <= left || bottom <= top) return pixels;
    auto* part = static_cast<uint8_t*>(Graphics::Surface_GrabRect(texture, left, top, right - left, bottom - top));
    if (!part) return pixels;
    for (int row = 0; row < bottom - top; ++row)
        memcpy(pixels + (size_t(row + top - y) * size_t(w) + size_t(left - x)) * 4,
               part + size_t(row) * size_t(right - left) * 4, size_t(right - left) * 4);
    MemoryManager::Free(part, false);
    return pixels;
}

IBitmap* ToBitmap(const uint8_t* pixels, int w, int h)
{
    IBitmap* bitmap = IBitmap::Create();
    bitmap->SetPixelFormat(TPixelFormat(7));
    bitmap->SetWidth(w);
    bitmap->SetHeight(h);
    void* rowStart = nullptr;
    int stride = 0;
    auto* bits = static_cast<uint8_t*>(bitmap->LockBits(0, &rowStart, &stride));
    for (int row = 0; row < h; ++row)
        memcpy(bits + size_t(row) * size_t(stride), pixels + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    bitmap->UnlockBits(bits);
    return bitmap;
}

}  // namespace

RSurface* GR_Surface_Get(int id)
{
    for (RSurface* surface : BucketOf(id))
        if (surface && surface->id == id) return surface;
    return nullptr;
}

bool GR_Surface_Exists(int id)
{
    return GR_Surface_Get(id) != nullptr;
}

int GR_Surface_Get_Width(int id)
{
    if (id == g_ApplicationSurface) return g_ApplicationWidth;
    const RSurface* surface = GR_Surface_Get(id);
    return surface ? surface->width : -1;
}

int GR_Surface_Get_Height(int id)
{
    if (id == g_ApplicationSurface) return g_ApplicationHeight;
    const RSurface* surface = GR_Surface_Get(id);
    return surface ? surface->height : -1;
}

int GR_Surface_Get_Texture(int id)
{
    const RSurface* surface = GR_Surface_Get(id);
    return surface ? surface->texture : -1;
}

int GR_Surface_Get_Texture_Depth(int id)
{
    const RSurface* surface = GR_Surface_Get(id);
    return surface ? surface->depthTexture : -1;
}

bool GR_Surface_Has_Depth(int id)
{
    const RSurface* surface = GR_Surface_Get(id);
    return surface && surface->depthTexture >= 0;
}

eTextureFormat GR_Surface_Get_Format(int id)
{
    const Texture* texture = GR_Texture_Get_Surface(GR_Surface_Get_Texture(id));
    return texture ? texture->format : eTextureFormat(0);
}

const char* GetSurfaceFormatName(eTextureFormat format)
{
    switch (int(format)) {
    case 6: return "surface_rgba8unorm";
    case 9: return "surface_r16float";
    case 10: return "surface_r32float";
    case 11: return "surface_rgba4unorm";
    case 12: return "surface_r8unorm";
    case 13: return "surface_rg8unorm";
    case 14: return "surface_rgba16float";
    case 15: return "surface_rgba32float";
    default: return "surface_unknown";
    }
}

bool GR_Surface_Is_Format_Supported(eTextureFormat format)
{
    return strcmp(GetSurfaceFormatName(format), "surface_unknown") != 0;
}

bool FindActiveSurface(int id)
{
    if (id >= 0 && id == currentDepthBuffer) return true;
    if (std::find(std::begin(currenttargets), std::end(currenttargets), id) != std::end(currenttargets)) return true;
    return InStackEntries(id);
}

int GR_Surface_Create(int width, int height, int id, eTextureFormat format)
{
    return CreateWith(width, height, id, format, false);
}

int GR_Surface_Create_Special(int width, int height, int id, int kind)
{
    const eTextureFormat format = kind == 1 ? eTextureFormat_R8 : kind == 2 ? eTextureFormat_R8G8 : eTextureFormat(0);
    return CreateWith(width, height, id, format, true);
}

void GR_Surface_Free(int id, bool force)
{
    if (!force && id == g_ApplicationSurface) return;
    Graphics::Flush();
    if (_FreeSurfaceData(id)) RemoveRecord(id);
}

bool GR_Texture_Free_Only(int id)
{
    Graphics::Flush();
    RSurface* surface = _FreeSurfaceData(id);
    if (!surface) return false;
    surface->texture = -1;
    surface->width = surface->height = 0;
    if (id == g_ApplicationSurface) g_ApplicationWidth = g_ApplicationHeight = 1;
    return true;
}

bool GR_Surface_Resize(int id, int width, int height)
{
    if (FindActiveSurface(id)) {
        ZubError("Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
                 "surface stack.");
        return false;
    }
    const eTextureFormat format = GR_Surface_Get_Format(id);
    if (!GR_Texture_Free_Only(id)) return false;
    return GR_Surface_Create(width, height, id, format) >= 0;
}

void GR_Surface_FreeAll()
{
    for (std::vector<RSurface*>& bucket : g_surfaces) {
        for (RSurface* surface : bucket) FreeTextures(surface);
    }
    for (std::vector<RSurface*>& bucket : g_surfaces) {
        for (RSurface* surface : bucket) delete surface;
        bucket.clear();
    }
    g_ApplicationSurface = NO_SURFACE;
}

bool ZubKez_surface_set_target_ext(int stage, int surface, int depthSurface)
{
    if (stage == 0 && depthSurface == -1) depthSurface = surface;
    if (stage < 0 || stage > 3) {
        dbg_csol.Output("surface_set_target failing as stage not valid %d %d\n", stage, StackSP);
        return false;
    }
    const bool changed = currenttargets[stage] != surface || (stage == 0 && depthSurface != currentDepthBuffer);
    if (changed && !g_GraphicsInitialised) {
        dbg_csol.Output("surface_set_target failing as graphics are not valid %d\n", StackSP);
        return false;
    }
    if (changed) Graphics::Flush();
    const RSurface* record = GR_Surface_Get(surface);
    if (!record) {
        ZubError("Trying to set a surface target that does not exist.");
        return false;
    }
    Texture* depth = nullptr;
    if (depthSurface != -1) {
        if (!GR_Surface_Exists(depthSurface)) {
            ZubError("Trying to use a depth buffer of a surface target that does not exist.");
            return false;
        }
        depth = GR_Texture_Get_Surface(GR_Surface_Get_Texture_Depth(depthSurface));
    }
    Texture* colour = GR_Texture_Get_Surface(record->texture);
    if (!colour) {
        dbg_csol.Output("surface_set_target failing as texture is NULL\n");
        return false;
    }
    if (StackSP >= SURFACE_STACK_USABLE) {
        ZubError("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (stage > 0) return SetExtraTarget(stage, surface, colour, changed);
    return SetMainTarget(surface, depthSurface, colour, depth, changed);
}

bool ZubKez_surface_reset_target()
{
    if (StackSP <= 0) {
        ZubError("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    const SurfaceStackEntry entry = SurfaceStack[size_t(StackSP - 1)];
    const bool changed = TargetsDiffer(entry);
    if (changed) {
        if (!g_GraphicsInitialised) {
            dbg_csol.Output("surface_reset_target failing as graphics not valid %d\n", StackSP);
            return false;
        }
        Graphics::Flush();
        if (!Graphics::RestoreRenderTarget()) {
            dbg_csol.Output("surface_reset_target failing as RestoreRenderTarget fails %d\n", StackSP);
            return false;
        }
        UpdateCoordFix();
    }
    --StackSP;
    std::copy(std::begin(entry.targets), std::end(entry.targets), std::begin(currenttargets));
    currentDepthBuffer = entry.depthTarget;
    CSprite::ms_ignoreCull = entry.ignoreCull;
    if (StackSP == 0 && g_InGUI_Zone) {
        SetGuiView();
        return true;
    }
    if (changed) RestoreView(entry);
    return true;
}

int ZubKez_surface_get_target()
{
    return currenttargets[0];
}

int ZubKez_surface_get_target_ext(int stage)
{
    return stage >= 0 && stage <= 3 ? currenttargets[stage] : -1;
}

int ZubKez_surface_get_target_depth()
{
    return currentDepthBuffer;
}

void GR_handle_destroyed_camera(int cameraId)
{
    for (int i = 0; i < StackSP; ++i)
        if (SurfaceStack[size_t(i)].cameraId == cameraId) SurfaceStack[size_t(i)].cameraId = -2;
}

IBitmap* GR_Surface_Screenshot_Part(int id, int x, int y, int w, int h)
{
    if (!g_GraphicsInitialised || w <= 0 || h <= 0) return nullptr;
    Graphics::Flush();
    Texture* texture = GR_Texture_Get_Surface(GR_Surface_Get_Texture(id));
    if (!texture) return nullptr;
    if (texture->format != eTextureFormat_A8R8G8B8) {
        dbg_csol.Output("GR_Surface_Screenshot_Part - can't add surface with format %s, must be %s\n",
                        GetSurfaceFormatName(texture->format), "surface_rgba8unorm");
        return nullptr;
    }
    uint8_t* pixels = GrabClipped(texture, x, y, w, h);
    if (!pixels) return nullptr;
    IBitmap* bitmap = ToBitmap(pixels, w, h);
    MemoryManager::Free(pixels, false);
    return bitmap;
}

void GR_Surface_DrawSimple(int id, float x, float y)
{
    if (const RSurface* surface = GR_Surface_Get(id)) GR_Texture_Draw_Simple(surface->texture, x, y);
}

void GR_Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    if (const RSurface* surface = GR_Surface_Get(id))
        GR_Texture_Draw(surface->texture, 0, 0, x, y, xscale, yscale, angle * DEG_TO_RAD, colour, alpha);
}

void GR_Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    const RSurface* surface = GR_Surface_Get(id);
    if (!surface || w <= 0 || h <= 0 || surface->width <= 0 || surface->height <= 0) return;
    GR_Texture_Draw(surface->texture, 0, 0, x, y, w / float(surface->width), h / float(surface->height), 0, colour,
                    alpha);
}

bool ZubKez_draw_surface_part_ext(int id, float left, float top, float w, float h, float x, float y, float xscale,
                                  float yscale, uint32_t colour, float alpha)
{
    const RSurface* surface = GR_Surface_Get(id);
    if (!surface) {
        ZubError("Trying to use non-existing surface.");
        return false;
    }
    GR_Texture_Draw_Part(surface->texture, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
    return true;
}

void GR_Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xscale,
                            float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    if (const RSurface* surface = GR_Surface_Get(id))
        GR_Texture_Draw_Part_Color(surface->texture, left, top, w, h, x, y, xscale, yscale, angle * DEG_TO_RAD, c1, c2,
                                   c3, c4, alpha);
}

void GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                          float top, float right, float bottom, uint32_t colour, float alpha)
{
    if (const RSurface* surface = GR_Surface_Get(id))
        GR_Texture_Draw_Tiled(surface->texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, left, top, right, bottom,
                              colour, alpha);
}
