#include "Files/Function/Function_Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/IO/LoadSave.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

GifSurfaceReader g_pGifSurfaceReader = nullptr;
GifBufferAdopter g_pGifBufferAdopter = nullptr;

namespace {

constexpr uint32_t REF_SURFACE = 0x8000004;
constexpr const char* kSurfaceFormat = "surface_rgba8unorm";
constexpr int kBufferStart = 16384;
constexpr int kMaxDimension = 0xFFFF;
constexpr int kQuantiseSample = 30;

// Open recordings by id; null slots are free.
std::vector<GifFileType*> g_Recordings;

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};
using RasterPtr = std::unique_ptr<GifByteType, FreeDeleter>;

GifFileType* Recording(int id) {
    if (id < 0 || id >= static_cast<int>(g_Recordings.size())) return nullptr;
    return g_Recordings[id];
}

int FreeSlot() {
    const auto free = std::find(g_Recordings.begin(), g_Recordings.end(), nullptr);
    if (free != g_Recordings.end()) return static_cast<int>(free - g_Recordings.begin());
    const size_t used = g_Recordings.size();
    g_Recordings.resize(used == 0 ? 1 : used * 2, nullptr);
    return static_cast<int>(used);
}

// Appends the encoder's bytes to the output buffer, doubling its size when
// full.
int WriteGif(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* buffer = static_cast<IBuffer*>(gif->UserData);
    const int64_t end = int64_t(buffer->m_Tell) + length;
    if (end > buffer->m_Size) {
        if (end > INT32_MAX / 2) return 0;
        buffer->Resize(static_cast<int>(std::max<int64_t>(end, int64_t(buffer->m_Size) * 2)));
    }
    return buffer->Write(bytes, 1, static_cast<size_t>(length));
}

GifColorType PaletteColour(int index) {
    static constexpr GifByteType kBlue[] = {31, 95, 159, 223};
    const int r = index >> 5;
    const int g = (index >> 2) & 7;
    const int b = index & 3;
    return {static_cast<GifByteType>((r + 0.5) * 255 / 8), static_cast<GifByteType>((g + 0.5) * 255 / 8), kBlue[b]};
}

ColorMapObject* FixedPalette() {
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (map != nullptr)
        for (int i = 0; i < 256; ++i) map->Colors[i] = PaletteColour(i);
    return map;
}

// The looping block (NETSCAPE2.0, loop forever) and the frame's delay.
bool AddFrameBlocks(int* count, ExtensionBlock** blocks, int delay) {
    static const GifByteType kLoopData[] = {1, 0, 0};
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    return GifAddExtensionBlock(count, blocks, APPLICATION_EXT_FUNC_CODE, 11,
                                reinterpret_cast<unsigned char*>(const_cast<char*>("NETSCAPE2.0"))) == GIF_OK &&
           GifAddExtensionBlock(count, blocks, CONTINUE_EXT_FUNC_CODE, 3, const_cast<GifByteType*>(kLoopData)) ==
               GIF_OK &&
           GifAddExtensionBlock(count, blocks, GRAPHICS_EXT_FUNC_CODE, static_cast<unsigned>(controlLength),
                                controlBytes) == GIF_OK;
}

// Where frame pixels come from: the surface and the offset into it.
struct FrameSource {
    const uint32_t* pixels;
    int width;
    int height;
    int xOffset;
    int yOffset;

    // The surface pixel under frame pixel (x, y); false when outside.
    bool At(int x, int y, uint32_t* pixel) const {
        const int64_t sx = int64_t(x) + xOffset;
        const int64_t sy = int64_t(y) + yOffset;
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) return false;
        *pixel = pixels[sy * width + sx];
        return true;
    }
};

// Learns a palette from the frame and maps every frame pixel to it.
ColorMapObject* QuantiseFrame(const FrameSource& source, int width, int height, GifByteType* raster) {
    std::vector<uint32_t> frame(size_t(width) * height, 0u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) source.At(x, y, &frame[size_t(y) * width + x]);
    NeuQuant quantiser(kQuantiseSample);
    quantiser.setPixels(frame.data(), width, height);
    quantiser.init();
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (map == nullptr) return nullptr;
    for (int k = 0; k < NeuQuant::kNetSize; ++k) {
        const NeuQuant::Colour& c = quantiser.colour(k);
        map->Colors[k] = {GifByteType(c.red), GifByteType(c.green), GifByteType(c.blue)};
    }
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t p = frame[i];
        raster[i] = GifByteType(quantiser.map(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
    }
    return map;
}

// Maps the frame pixels inside the surface to the fixed palette.
ColorMapObject* MapFrameToPalette(const FrameSource& source, int width, int height, GifByteType* raster) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            if (source.At(x, y, &pixel)) raster[size_t(y) * width + x] = GifByteType(GifFixedPaletteIndex(pixel));
        }
    return FixedPalette();
}

ColorMapObject* FillRaster(const FrameSource& source, int width, int height, GifByteType* raster, bool quantise) {
    try {
        return quantise ? QuantiseFrame(source, width, height, raster)
                        : MapFrameToPalette(source, width, height, raster);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

int GifFixedPaletteIndex(uint32_t colour) {
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return static_cast<int>((red >> 5) * 32 + (green >> 5) * 4 + (blue >> 6));
}

int Gif_AddFrame(int id, const uint32_t* pixels, int surfaceWidth, int surfaceHeight, int delay, int xOffset,
                 int yOffset, bool quantise) {
    GifFileType* gif = Recording(id);
    if (gif == nullptr) return -1;
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    RasterPtr raster(static_cast<GifByteType*>(std::malloc(size_t(width) * height)));
    if (raster == nullptr) return -1;
    std::memset(raster.get(), gif->SBackGroundColor, size_t(width) * height);
    const FrameSource source{pixels, surfaceWidth, surfaceHeight, xOffset, yOffset};
    ColorMapObject* map = FillRaster(source, width, height, raster.get(), quantise);
    int blockCount = 0;
    ExtensionBlock* blocks = nullptr;
    SavedImage* image = nullptr;
    if (map != nullptr && AddFrameBlocks(&blockCount, &blocks, delay)) image = GifMakeSavedImage(gif, nullptr);
    if (image == nullptr) {
        GifFreeMapObject(map);
        GifFreeExtensions(&blockCount, &blocks);
        return -1;
    }
    image->ImageDesc = {0, 0, width, height, false, map};
    image->RasterBits = raster.release();
    image->ExtensionBlockCount = blockCount;
    image->ExtensionBlocks = blocks;
    return 0;
}

IBuffer* Gif_Encode(int id) {
    GifFileType* gif = Recording(id);
    if (gif == nullptr) return nullptr;
    g_Recordings[id] = nullptr;
    auto* buffer = static_cast<IBuffer*>(gif->UserData);
    // Closing the encoder frees neither the screen's colour map nor the
    // saved images.
    GifFileType images{};
    images.ImageCount = gif->ImageCount;
    images.SavedImages = gif->SavedImages;
    ColorMapObject* palette = gif->SColorMap;
    const bool written = EGifSpew(gif) != GIF_ERROR;
    GifFreeSavedImages(&images);
    GifFreeMapObject(palette);
    if (!written) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

void F_GifOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    if (argc < 2) {
        ZubError("gif_open: must specify dimensions for gif");
        return;
    }
    const int32_t width = ZubGetInt32(args, 0);
    const int32_t height = ZubGetInt32(args, 1);
    const int background = argc > 2 ? GifFixedPaletteIndex(static_cast<uint32_t>(ZubGetInt32(args, 2))) : 0;
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) return;
    auto* buffer = new Buffer_Standard(kBufferStart, buffer_grow, 1);
    int error = 0;
    GifFileType* gif = EGifOpen(buffer, WriteGif, &error);
    if (gif == nullptr) {
        delete buffer;
        return;
    }
    gif->SWidth = width;
    gif->SHeight = height;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = background;
    gif->SColorMap = FixedPalette();
    gif->ImageCount = 0;
    gif->SavedImages = nullptr;
    const int slot = FreeSlot();
    g_Recordings[slot] = gif;
    SetReal(result, slot);
}

void F_GifAddSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    const int32_t id = ZubGetInt32(args, 0);
    const int32_t surface = ZubGetRef(args, 1, REF_SURFACE, static_cast<ZubRefValidator>(nullptr));
    const int32_t delay = ZubGetInt32(args, 2);
    const int32_t xOffset = argc > 3 ? ZubGetInt32(args, 3) : 0;
    const int32_t yOffset = argc > 4 ? ZubGetInt32(args, 4) : 0;
    const bool quantise = argc <= 5 || ZubGetInt32(args, 5) != 0;
    GifSurfaceImage image;
    if (Recording(id) == nullptr || g_pGifSurfaceReader == nullptr || !g_pGifSurfaceReader(surface, &image)) return;
    const bool readable = image.formatName != nullptr && std::strcmp(image.formatName, kSurfaceFormat) == 0;
    if (!readable)
        dbg_csol.Output("gif_add_surface - can't add surface with format %s, must be %s\n",
                        image.formatName != nullptr ? image.formatName : "surface_unknown", kSurfaceFormat);
    else if (image.pixels != nullptr)
        SetReal(result, Gif_AddFrame(id, image.pixels, image.width, image.height, delay, xOffset, yOffset, quantise));
    MemoryManager::Free(image.pixels, false);
}

void F_GifSave(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const int32_t id = ZubGetInt32(args, 0);
    const char* name = ZubGetString(args, 1);
    IBuffer* buffer = Gif_Encode(id);
    if (buffer == nullptr) return;
    LoadSave::WriteFile(name, buffer->m_pData, buffer->m_UsedSize);
    delete buffer;
    SetReal(result, 0.0);
}

void F_GifSaveBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const int32_t id = ZubGetInt32(args, 0);
    if (g_pGifBufferAdopter == nullptr) return;
    IBuffer* buffer = Gif_Encode(id);
    if (buffer != nullptr) SetReal(result, g_pGifBufferAdopter(buffer));
}
