// GIF recording: frames from pixel buffers, encoding checked by decoding the
// output with giflib, the surface and buffer hand-offs and saving to a file.
#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../IO/SandboxFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Function/Function_Gif.h"
#include "Platform/MemoryManager.h"
#include "StringFixture.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Decoded = std::unique_ptr<GifFileType, GifCloser>;

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    const size_t count = std::min(size_t(length), reader->bytes->size() - reader->position);
    std::memcpy(out, reader->bytes->data() + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

Decoded Decode(const std::vector<uint8_t>& bytes) {
    Reader reader{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
    EXPECT_NE(gif, nullptr);
    if (gif == nullptr) return nullptr;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    gif->UserData = nullptr;
    return Decoded(gif);
}

std::vector<uint32_t> Solid(int width, int height, uint32_t colour) {
    return std::vector<uint32_t>(size_t(width) * height, colour);
}

// The frame colour at (x, y) through the frame's own colour map.
GifColorType ColourAt(const SavedImage& image, int x, int y) {
    const int index = image.RasterBits[y * image.ImageDesc.Width + x];
    return image.ImageDesc.ColorMap->Colors[index];
}

int Distance(const GifColorType& c, uint32_t colour) {
    return std::abs(c.Red - int(colour & 0xFF)) + std::abs(c.Green - int((colour >> 8) & 0xFF)) +
           std::abs(c.Blue - int((colour >> 16) & 0xFF));
}

// The surface the reader hands out.
struct FakeSurface {
    int id = 4;
    int width = 64;
    int height = 64;
    uint32_t colour = kWhite;
    const char* format = "surface_rgba8unorm";
};
FakeSurface g_surface;

bool ReadSurface(int surface, GifSurfaceImage* out) {
    if (surface != g_surface.id) return false;
    const size_t count = size_t(g_surface.width) * g_surface.height;
    out->pixels = static_cast<uint32_t*>(MemoryManager::Alloc(count * 4, __FILE__, __LINE__, false));
    for (size_t i = 0; i < count; ++i) out->pixels[i] = g_surface.colour;
    out->width = g_surface.width;
    out->height = g_surface.height;
    out->formatName = g_surface.format;
    return true;
}

std::vector<IBuffer*> g_adopted;
int Adopt(IBuffer* buffer) {
    g_adopted.push_back(buffer);
    return 40 + static_cast<int>(g_adopted.size());
}

std::vector<uint8_t> Bytes(IBuffer* buffer) {
    std::vector<uint8_t> bytes(buffer->m_pData, buffer->m_pData + buffer->m_UsedSize);
    delete buffer;
    return bytes;
}

}  // namespace

class Gif : public StringFixture {
protected:
    void TearDown() override {
        for (int id : m_open) delete Gif_Encode(id);
        for (IBuffer* buffer : g_adopted) delete buffer;
        g_adopted.clear();
        g_pGifSurfaceReader = nullptr;
        g_pGifBufferAdopter = nullptr;
        g_surface = FakeSurface{};
        StringFixture::TearDown();
    }

    int Open(int width, int height, std::vector<ZubRValue> extra = {}) {
        std::vector<ZubRValue> args{N(width), N(height)};
        for (ZubRValue& value : extra) args.push_back(value);
        const int id = static_cast<int>(Real(F_GifOpen, std::move(args)));
        if (id >= 0) m_open.push_back(id);
        return id;
    }

    std::vector<uint8_t> Encode(int id) {
        std::erase(m_open, id);
        IBuffer* buffer = Gif_Encode(id);
        EXPECT_NE(buffer, nullptr);
        return buffer != nullptr ? Bytes(buffer) : std::vector<uint8_t>{};
    }

    // Forgets a recording the test ended itself.
    void Ended(int id) { std::erase(m_open, id); }

private:
    std::vector<int> m_open;
};

TEST_F(Gif, FixedPaletteIndexTakesTheTopBitsOfEachComponent) {
    const struct {
        uint32_t colour;
        int index;
    } cases[] = {{0, 0}, {kWhite, 255}, {kRed, 224}, {kGreen, 28}, {kBlue, 3}, {0x804020, 32 + 8 + 2}};
    for (const auto& c : cases) EXPECT_EQ(GifFixedPaletteIndex(c.colour), c.index) << std::hex << c.colour;
}

TEST_F(Gif, OpenNeedsBothDimensions) {
    EXPECT_EQ(ErrorOf([&] { Open(16, 0); }), "");
    EXPECT_EQ(ErrorOf([&] { Call(F_GifOpen, {N(16)}); }), "gif_open: must specify dimensions for gif");
    EXPECT_DOUBLE_EQ(Real(F_GifOpen, {N(-5), N(10)}), -1.0);
}

TEST_F(Gif, FramesCarryLoopingBlockDelayAndPalette) {
    const int id = Open(32, 24, {N(kRed)});
    const std::vector<uint32_t> white = Solid(32, 24, kWhite);
    const std::vector<uint32_t> green = Solid(32, 24, kGreen);
    ASSERT_EQ(Gif_AddFrame(id, white.data(), 32, 24, 5, 0, 0, false), 0);
    ASSERT_EQ(Gif_AddFrame(id, green.data(), 32, 24, 7, 0, 0, false), 0);
    const std::vector<uint8_t> bytes = Encode(id);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");

    const Decoded gif = Decode(bytes);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->SWidth, 32);
    EXPECT_EQ(gif->SHeight, 24);
    EXPECT_EQ(gif->SBackGroundColor, 224);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 256);
    const GifColorType last = gif->SColorMap->Colors[255];
    EXPECT_EQ((std::vector<int>{last.Red, last.Green, last.Blue}), (std::vector<int>{239, 239, 223}));
    const GifColorType first = gif->SColorMap->Colors[0];
    EXPECT_EQ((std::vector<int>{first.Red, first.Green, first.Blue}), (std::vector<int>{15, 15, 31}));
    ASSERT_EQ(gif->ImageCount, 2);
    EXPECT_EQ(gif->SavedImages[0].RasterBits[0], 255);
    EXPECT_EQ(gif->SavedImages[1].RasterBits[32 * 24 - 1], 28);

    for (int frame = 0; frame < 2; ++frame) {
        const SavedImage& image = gif->SavedImages[frame];
        ASSERT_EQ(image.ExtensionBlockCount, 3);
        EXPECT_EQ(image.ExtensionBlocks[0].Function, APPLICATION_EXT_FUNC_CODE);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(image.ExtensionBlocks[0].Bytes), 11), "NETSCAPE2.0");
        EXPECT_EQ(image.ExtensionBlocks[1].Function, CONTINUE_EXT_FUNC_CODE);
        EXPECT_EQ(std::vector<int>(image.ExtensionBlocks[1].Bytes, image.ExtensionBlocks[1].Bytes + 3),
                  (std::vector<int>{1, 0, 0}));
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), frame, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, frame == 0 ? 5 : 7);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        EXPECT_EQ(control.DisposalMode, DISPOSAL_UNSPECIFIED);
    }
}

TEST_F(Gif, OutputBeyondTheFirstBlockDecodesWhole) {
    const int size = 200;
    std::mt19937 generator(3);
    std::vector<uint32_t> pixels(size * size);
    for (uint32_t& p : pixels) p = generator() & 0xFFFFFF;
    const int id = Open(size, size);
    ASSERT_EQ(Gif_AddFrame(id, pixels.data(), size, size, 1, 0, 0, false), 0);
    const std::vector<uint8_t> bytes = Encode(id);
    EXPECT_GT(bytes.size(), 16384u);
    const Decoded gif = Decode(bytes);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->ImageCount, 1);
    const GifByteType* raster = gif->SavedImages[0].RasterBits;
    int mismatches = 0;
    for (int i = 0; i < size * size; ++i) mismatches += raster[i] != GifFixedPaletteIndex(pixels[i]);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Gif, QuantisedFramesKeepTheirColours) {
    const int size = 64;
    const uint32_t quadrants[4] = {kRed, kGreen, kBlue, 0x20C0E0};
    std::vector<uint32_t> pixels(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels[y * size + x] = quadrants[(y / 32) * 2 + x / 32];
    const int id = Open(size, size);
    ASSERT_EQ(Gif_AddFrame(id, pixels.data(), size, size, 2, 0, 0, true), 0);
    const Decoded gif = Decode(Encode(id));
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& image = gif->SavedImages[0];
    ASSERT_NE(image.ImageDesc.ColorMap, nullptr);
    for (int y = 0; y < size; y += 7)
        for (int x = 0; x < size; x += 7)
            EXPECT_LE(Distance(ColourAt(image, x, y), pixels[y * size + x]), 12) << x << "," << y;
}

TEST_F(Gif, QuantiserNeedsMoreThan502Pixels) {
    const int id = Open(20, 20);
    const std::vector<uint32_t> pixels = Solid(20, 20, kWhite);
    EXPECT_EQ(ErrorOf([&] { Gif_AddFrame(id, pixels.data(), 20, 20, 1, 0, 0, true); }), "Gif too small");
    EXPECT_EQ(Gif_AddFrame(id, pixels.data(), 20, 20, 1, 0, 0, false), 0);
    const Decoded gif = Decode(Encode(id));
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->ImageCount, 1);
}

TEST_F(Gif, PixelsOutsideTheSurfaceAreBlackOrBackground) {
    for (const bool quantise : {true, false}) {
        const int id = Open(64, 64, {N(kRed)});
        const std::vector<uint32_t> pixels = Solid(64, 64, kWhite);
        ASSERT_EQ(Gif_AddFrame(id, pixels.data(), 64, 64, 1, 10, 0, quantise), 0);
        const Decoded gif = Decode(Encode(id));
        ASSERT_NE(gif, nullptr);
        const SavedImage& image = gif->SavedImages[0];
        for (int x : {0, 53}) {
            if (quantise)
                EXPECT_EQ(Distance(ColourAt(image, x, 5), kWhite), 0) << x;
            else
                EXPECT_EQ(image.RasterBits[5 * 64 + x], 255) << x;
        }
        for (int x : {54, 63}) {
            if (quantise)
                EXPECT_EQ(Distance(ColourAt(image, x, 5), 0), 0) << x;
            else
                EXPECT_EQ(image.RasterBits[5 * 64 + x], 224) << x;
        }
    }
}

TEST_F(Gif, SavingFreesTheIdForTheNextRecording) {
    const int first = Open(8, 8);
    const int second = Open(8, 8);
    EXPECT_NE(first, second);
    Encode(first);
    EXPECT_EQ(Gif_Encode(first), nullptr);
    EXPECT_EQ(Open(8, 8), first);
}

TEST_F(Gif, SaveBufferHandsTheFileToTheBufferTableOnce) {
    const int id = Open(8, 8);
    const std::vector<uint32_t> pixels = Solid(8, 8, kGreen);
    ASSERT_EQ(Gif_AddFrame(id, pixels.data(), 8, 8, 1, 0, 0, false), 0);
    EXPECT_DOUBLE_EQ(Real(F_GifSaveBuffer, {N(id)}), -1.0);
    g_pGifBufferAdopter = Adopt;
    EXPECT_DOUBLE_EQ(Real(F_GifSaveBuffer, {N(id)}), 41.0);
    Ended(id);
    EXPECT_DOUBLE_EQ(Real(F_GifSaveBuffer, {N(id)}), -1.0);
    ASSERT_EQ(g_adopted.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_adopted[0]->m_pData), 6), "GIF89a");
}

TEST_F(Gif, AddSurfaceReadsTheSurfaceThroughTheRenderer) {
    const int id = Open(64, 64);
    EXPECT_DOUBLE_EQ(Real(F_GifAddSurface, {N(id), N(g_surface.id), N(3)}), -1.0);
    g_pGifSurfaceReader = ReadSurface;
    EXPECT_DOUBLE_EQ(Real(F_GifAddSurface, {N(id), N(g_surface.id), N(3)}), 0.0);
    EXPECT_DOUBLE_EQ(Real(F_GifAddSurface, {N(id), N(g_surface.id), N(3), N(0), N(0), N(0)}), 0.0);
    EXPECT_DOUBLE_EQ(Real(F_GifAddSurface, {N(id), N(99), N(3)}), -1.0);
    EXPECT_DOUBLE_EQ(Real(F_GifAddSurface, {N(id + 1), N(g_surface.id), N(3)}), -1.0);
    g_surface.format = "surface_r16float";
    std::string output;
    output = Output([&] { EXPECT_DOUBLE_EQ(Real(F_GifAddSurface, {N(id), N(g_surface.id), N(3)}), -1.0); });
    EXPECT_EQ(output, "gif_add_surface - can't add surface with format surface_r16float, must be surface_rgba8unorm\n");
    const Decoded gif = Decode(Encode(id));
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->ImageCount, 2);
}

class GifFile : public SandboxFixture {};

TEST_F(GifFile, SaveWritesTheFileIntoTheSaveArea) {
    RValue args[2]{};
    args[0] = {{8.0}, 0, VALUE_REAL};
    args[1] = {{16.0}, 0, VALUE_REAL};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    F_GifOpen(result, nullptr, nullptr, 2, args);
    const int id = static_cast<int>(result.val);
    ASSERT_GE(id, 0);
    const std::vector<uint32_t> pixels = Solid(8, 16, kBlue);
    ASSERT_EQ(Gif_AddFrame(id, pixels.data(), 8, 16, 4, 0, 0, false), 0);

    args[0] = {{double(id)}, 0, VALUE_REAL};
    ZubCreateString(&args[1], "clips/run.gif");
    F_GifSave(result, nullptr, nullptr, 2, args);
    EXPECT_DOUBLE_EQ(result.val, 0.0);
    F_GifSave(result, nullptr, nullptr, 2, args);
    EXPECT_DOUBLE_EQ(result.val, -1.0);
    FREE_RValue(&args[1]);

    const std::string text = ReadText(SaveName("clips/run.gif"));
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const Decoded gif = Decode(bytes);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->SHeight, 16);
    ASSERT_EQ(gif->ImageCount, 1);
    EXPECT_EQ(gif->SavedImages[0].RasterBits[0], 3);
}
