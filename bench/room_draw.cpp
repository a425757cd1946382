// Room drawing on llvmpipe, in ms per frame:
//  - one 128 x 128 tilemap of 16 x 16 tiles, the whole map in view (2048 x
//    2048 world pixels shown on a 1280 x 720 target), drawn as a layer
//    element, then the flush and glFinish;
//  - a whole Draw_Room frame (application surface, layer walk, GUI pass) of
//    1,000 instances with an 8 x 8 sprite and no Draw event, on 10 layers,
//    then glFinish;
// against the same 16,384 tiles given to SDL2's SDL_RenderGeometry in one
// call a frame (SDL's OpenGL renderer on the offscreen video driver, on the
// same rasteriser), its vertices built from the map words each frame, then
// SDL_RenderFlush and glFinish.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_DrawElements.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Platform/Platform_GL.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The map: 128 x 128 cells of 16 x 16 tiles.
constexpr int kMapSide = 128;
constexpr int kCells = kMapSide * kMapSide;
constexpr int kTileSize = 16;
constexpr float kWorldSide = float(kMapSide * kTileSize);
// The tileset: a 256 x 256 texture of 16 x 16 tiles; tile t shows cell t.
constexpr int kSetSide = 256;
constexpr int kSetColumns = kSetSide / kTileSize;
constexpr int kSetTiles = kSetColumns * kSetColumns;
// The room: 1,000 instances of an 8 x 8 sprite on 10 depths.
constexpr int kInstances = 1000;
constexpr int kLayers = 10;
constexpr int kSpriteSize = 8;

// Every cell holds a tile; tile 0 would be empty.
uint32_t MapWord(int cell)
{
    return uint32_t(1 + cell * 7 % (kSetTiles - 1));
}

// Opaque pixels of a scattered colour, in both the bitmap and SDL order
// (red in the low byte).
uint32_t TilesetRgb(int pixel)
{
    return uint32_t(pixel) * 2654435761u >> 8 & 0xFFFFFFu;
}

void SetSoftwareGL()
{
    setenv("EGL_PLATFORM", "surfaceless", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
}

// The engine's context and device, opened once.
EGLPbufferContext& EngineContext()
{
    static EGLPbufferContext context;
    static const bool opened = [] {
        SetSoftwareGL();
        if (!context.Create(kWidth, kHeight)) return false;
        g_DisplayWidth = g_DeviceWidth = kWidth;
        g_DisplayHeight = g_DeviceHeight = kHeight;
        GR_D3D_Init(nullptr, kWidth, kHeight, 0);
        GR_Texture_Init();
        return true;
    }();
    if (!opened) {
        std::fprintf(stderr, "room_draw: no EGL surfaceless context\n");
        abort();
    }
    return context;
}

// Makes the engine's context current, drawing to the window.
void UseEngineContext()
{
    if (!EngineContext().MakeCurrent()) abort();
    g_RenderTargetActive = 1;
    initRenderBufferStack();
    bindFBO(0, kWidth, kHeight);
}

// ---- Tilemap ----

struct TilemapScene {
    CTileset tileset;
    std::vector<uint32_t> frames;  // the tile table: tile t shows cell t
    std::vector<uint32_t> words;
    CLayerTilemapElement map;

    TilemapScene() = default;
    TilemapScene(const TilemapScene&) = delete;
    TilemapScene& operator=(const TilemapScene&) = delete;
    ~TilemapScene() { map.m_pTiles = nullptr; }
};

void MakeTileset(TilemapScene& scene)
{
    CTileset& ts = scene.tileset;
    ts.bitmap = new CBitmap32(kSetSide, kSetSide, 0x000000);
    uint32_t* pixels = ts.bitmap->GetData().pixels;
    const uint32_t alpha = pixels[0];
    for (int i = 0; i < kSetSide * kSetSide; ++i) pixels[i] = alpha | (TilesetRgb(i) & ~alpha);
    ts.width = ts.height = kSetSide;
    ts.tile_width = ts.tile_height = kTileSize;
    ts.tile_columns = kSetColumns;
    ts.tile_count = kSetTiles;
    ts.frame_count = 1;
    for (int t = 0; t < kSetTiles; ++t) scene.frames.push_back(uint32_t(t));
    ts.tiles = reinterpret_cast<const uint8_t*>(scene.frames.data());
    ts.InitTexture();
    if (ts.texture < 0) abort();
    Tileset_Main::tilesets = {&ts};
    Tileset_Main::number = 1;
}

// The whole world on the target.
void SetWorldProjection()
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float projection[16] = {2.0f / kWorldSide, 0, 0, 0, 0, -2.0f / kWorldSide, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    Graphics::SetMatrices(identity, identity, projection);
}

void DrawTilemapFrame(TilemapScene& scene)
{
    tagZubRECT rect{0.0f, 0.0f, kWorldSide, kWorldSide};
    DrawLayerTilemapElement(&rect, nullptr, &scene.map, 0.0f, 0.0f, 0.0f);
    Graphics::Flush();
    glFinish();
}

// Builds the map and draws it once; aborts unless every cell was drawn.
TilemapScene& GetTilemapScene()
{
    static TilemapScene scene;
    static bool made = false;
    UseEngineContext();
    if (made) return scene;
    MakeTileset(scene);
    for (int i = 0; i < kCells; ++i) scene.words.push_back(MapWord(i));
    scene.map.m_backgroundIndex = 0;
    scene.map.m_mapWidth = scene.map.m_mapHeight = kMapSide;
    scene.map.m_pTiles = scene.words.data();
    SetWorldProjection();
    const int before = g_TrianglesDrawn;
    DrawTilemapFrame(scene);
    if (g_TrianglesDrawn - before != kCells * 6) {
        std::fprintf(stderr, "tilemap: %d of %d vertices drawn\n", g_TrianglesDrawn - before, kCells * 6);
        abort();
    }
    made = true;
    return scene;
}

void BM_DrawTilemap(benchmark::State& state)
{
    TilemapScene& scene = GetTilemapScene();
    SetWorldProjection();
    for (auto _ : state) DrawTilemapFrame(scene);
    state.SetItemsProcessed(state.iterations() * kCells);
}

// ---- Room ----

struct RoomScene {
    CRoom room;
};

int MakeSprite()
{
    const int index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    sprite->numFrames = 1;
    sprite->width = sprite->height = kSpriteSize;
    sprite->bitmaps = {new CBitmap32(kSpriteSize, kSpriteSize, 0x00FF00)};
    Sprite_InitTextures();
    return index;
}

// Instances on a grid over the room, depth by turns.
void AddInstances(CRoom& room, int type)
{
    constexpr int kColumns = 40;
    for (int i = 0; i < kInstances; ++i) {
        const float x = float(i % kColumns * 32), y = float(i / kColumns * 28);
        CInstance* instance = room.AddInstance(x, y, type, (i % kLayers) * 100);
        instance->i_flags |= INSTANCE_CREATED;
    }
}

void SetUpRoom(CRoom& room)
{
    Object_Init();
    Room_Init();
    Sprite_Init();
    CLayerManager::Init();
    room_maxid = 100000;
    room.m_width = kWidth;
    room.m_height = kHeight;
    Run_Room = &room;
    g_ApplicationWidth = g_OldApplicationWidth = kWidth;
    g_ApplicationHeight = g_OldApplicationHeight = kHeight;
    g_AppSurfaceEnabled = g_bUsingAppSurface = g_Application_Surface_Autodraw = true;
    GR_Window_Set_Color(0x000000);
    CreateDefaultCamera();
}

// The window pixel at (x, y), top row first, bytes R, G, B, A.
uint32_t WindowPixel(int x, int y)
{
    uint32_t rgba = 0;
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    return rgba;
}

void DrawRoomFrame()
{
    Draw_Room();
    glFinish();
}

// Builds the room and draws it once; aborts unless the layers and the first
// instance's sprite are there.
RoomScene& GetRoomScene()
{
    static RoomScene scene;
    static bool made = false;
    UseEngineContext();
    if (made) return scene;
    SetUpRoom(scene.room);
    const int type = Object_Add();
    Object_Data(type)->m_spriteIndex = MakeSprite();
    AddInstances(scene.room, type);
    Create_Object_Lists();
    DrawRoomFrame();
    const int layers = CLayerManager::GetNumLayersInRoom(&scene.room);
    const uint32_t seen = WindowPixel(kSpriteSize / 2, kSpriteSize / 2) & 0xFFFFFFu;
    if (layers != kLayers || seen != 0x00FF00u) {
        std::fprintf(stderr, "room: %d layers, pixel %06x\n", layers, seen);
        abort();
    }
    made = true;
    return scene;
}

void BM_DrawRoom(benchmark::State& state)
{
    GetRoomScene();
    for (auto _ : state) DrawRoomFrame();
    state.SetItemsProcessed(state.iterations() * kInstances);
}

// ---- SDL2 baseline ----

struct SdlScene {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint32_t> words;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

SDL_Texture* MakeSdlTexture(SDL_Renderer* renderer)
{
    std::vector<uint32_t> pixels(size_t(kSetSide) * kSetSide);
    for (int i = 0; i < kSetSide * kSetSide; ++i) pixels[size_t(i)] = 0xFF000000u | TilesetRgb(i);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSetSide, kSetSide);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSetSide * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

// Two triangles a cell, sharing the corners.
std::vector<int> QuadIndices()
{
    std::vector<int> indices;
    for (int q = 0; q < kCells; ++q)
        for (int corner : {0, 1, 2, 2, 3, 0}) indices.push_back(q * 4 + corner);
    return indices;
}

// The offscreen video driver with SDL's OpenGL renderer.
SdlScene& GetSdlScene()
{
    static SdlScene scene;
    if (scene.texture != nullptr) return scene;
    SetSoftwareGL();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) abort();
    scene.window = SDL_CreateWindow("room_draw", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (scene.window != nullptr) scene.renderer = SDL_CreateRenderer(scene.window, -1, SDL_RENDERER_ACCELERATED);
    if (scene.renderer != nullptr) scene.texture = MakeSdlTexture(scene.renderer);
    if (scene.texture == nullptr) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        abort();
    }
    SDL_RenderSetScale(scene.renderer, float(kWidth) / kWorldSide, float(kHeight) / kWorldSide);
    for (int i = 0; i < kCells; ++i) scene.words.push_back(MapWord(i));
    scene.vertices.resize(size_t(kCells) * 4);
    scene.indices = QuadIndices();
    return scene;
}

// The cell's quad from its word: the tileset cell it shows, in place.
void WriteCellQuad(SDL_Vertex* v, int cell, uint32_t word)
{
    constexpr float uvStep = float(kTileSize) / float(kSetSide);
    const float u0 = float(word % kSetColumns) * uvStep, v0 = float(word / kSetColumns) * uvStep;
    const float x0 = float(cell % kMapSide * kTileSize), y0 = float(cell / kMapSide * kTileSize);
    const float x1 = x0 + kTileSize, y1 = y0 + kTileSize;
    constexpr SDL_Color white{255, 255, 255, 255};
    v[0] = {{x0, y0}, white, {u0, v0}};
    v[1] = {{x1, y0}, white, {u0 + uvStep, v0}};
    v[2] = {{x1, y1}, white, {u0 + uvStep, v0 + uvStep}};
    v[3] = {{x0, y1}, white, {u0, v0 + uvStep}};
}

// Returns SDL_RenderGeometry's result.
int DrawSdlFrame(SdlScene& scene)
{
    for (int i = 0; i < kCells; ++i) WriteCellQuad(&scene.vertices[size_t(i) * 4], i, scene.words[size_t(i)]);
    const int drawn = SDL_RenderGeometry(scene.renderer, scene.texture, scene.vertices.data(),
                                         int(scene.vertices.size()), scene.indices.data(), int(scene.indices.size()));
    SDL_RenderFlush(scene.renderer);
    glFinish();
    return drawn;
}

// Aborts unless a frame drawn on a cleared target shows tiles.
void CheckSdlFrame(SdlScene& scene)
{
    SDL_SetRenderDrawColor(scene.renderer, 0, 0, 0, 255);
    SDL_RenderClear(scene.renderer);
    const int drawn = DrawSdlFrame(scene);
    uint32_t rgba = 0;
    const SDL_Rect corner{0, 0, 1, 1};
    SDL_RenderReadPixels(scene.renderer, &corner, SDL_PIXELFORMAT_ABGR8888, &rgba, 4);
    if (drawn != 0 || (rgba & 0xFFFFFFu) == 0) {
        std::fprintf(stderr, "SDL: frame not drawn (%s)\n", SDL_GetError());
        abort();
    }
}

void BM_SDLRenderGeometry(benchmark::State& state)
{
    SdlScene& scene = GetSdlScene();
    // SDL tracks its own current context; forget it so that the renderer
    // makes its context current again.
    SDL_GL_MakeCurrent(scene.window, nullptr);
    CheckSdlFrame(scene);
    for (auto _ : state) DrawSdlFrame(scene);
    state.SetItemsProcessed(state.iterations() * kCells);
}

BENCHMARK(BM_DrawTilemap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawRoom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDLRenderGeometry)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
