#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/Image_Resample.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "ImageEncoders.h"

namespace {

// A baseline JPEG whose frame header claims another size.
Bytes JpegClaiming(int width, int height) {
    Bytes file = EncodeJPEG(33, 21, 3, {10, 20, 30});
    for (size_t i = 0; i + 9 < file.size(); ++i) {
        if (file[i] != 0xFF || file[i + 1] != 0xC0) continue;
        file[i + 5] = uint8_t(height >> 8), file[i + 6] = uint8_t(height);
        file[i + 7] = uint8_t(width >> 8), file[i + 8] = uint8_t(width);
        break;
    }
    return file;
}

// A PNG with a text chunk after the header that claims 0x7FFFFFFF bytes.
Bytes PngWithHugeTextChunk() {
    Bytes file = EncodeTestPNG(4, 4);
    const Bytes chunk = {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'k', 0, 'v', 'a', 'l', 'u', 'e'};
    file.insert(file.begin() + 33, chunk.begin(), chunk.end());
    return file;
}

using Reader = std::function<void*(const Bytes&, int*, int*)>;

void* Png(const Bytes& f, int* w, int* h) { return ReadPNGFile(f.data(), int(f.size()), w, h, false); }
void* Jpeg(const Bytes& f, int* w, int* h) { return ReadJPEGFile(f.data(), int(f.size()), w, h, false); }
void* Gif(const Bytes& f, int* w, int* h) { return ReadGIFFile(f.data(), int(f.size()), w, h, false, false); }
void* Qoi(const Bytes& f, int* w, int* h) { return ReadQOIFFile(f.data(), int(f.size()), w, h, false); }

TEST(OversizedImage, SizesTheDataCannotFillAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        Bytes file;
        Reader read;
    };
    const GifFrame frame{0, 0, 8, 8, Bytes(64, 1), {}, -1};
    const Case cases[] = {
        {"33-byte QOI claiming 16384x16384", QoiFile(16384, 16384, Bytes(21, 0x42)), Qoi},
        {"GIF screen of 16384x16384 around an 8x8 frame", EncodeGIF(16384, 16384, {0, 0, 0, 255, 255, 255}, frame),
         Gif},
        {"33x21 JPEG patched to 16384x16384", JpegClaiming(16384, 16384), Jpeg},
        {"JPEG wider than the largest texture", JpegClaiming(20000, 8), Jpeg},
        {"PNG text chunk claiming 2 GiB", PngWithHugeTextChunk(), Png},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        const auto start = std::chrono::steady_clock::now();
        void* pixels = c.read(c.file, &width, &height);
        // Refused at once: nothing the size claims is allocated or cleared first.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << c.what;
        EXPECT_EQ(pixels, nullptr) << c.what;
        FreePNGFile(pixels);
    }
}

TEST(OversizedImage, PlausibleSizesStillDecode) {
    int width = 0, height = 0;
    // 2048 pixels from two run ops: within the floor.
    void* pixels = Qoi(QoiFile(2048, 1, {0x67, 0xDF, 0x60, 0xDF}), &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 2048);
    FreeQOIFFile(pixels);
    pixels = Jpeg(EncodeJPEG(33, 21, 3, {10, 20, 30}), &width, &height);
    ASSERT_NE(pixels, nullptr);
    FreeJPEGFile(pixels);
}

TEST(OversizedImage, BudgetTable) {
    struct Case {
        long long width, height, length, perByte;
        bool fits;
    };
    const Case cases[] = {
        {16384, 64, 0, 1, true},             // within the floor whatever the data
        {1024, 1024, 0, 1, true},            // exactly the floor
        {1025, 1024, 0, 1, false},           // just past it with no data
        {4096, 4096, 4096, 4096, true},      // 16 Mpx from 4 KiB at 4096 per byte
        {4096, 4097, 4096, 4096, false},
        {16385, 1, 1 << 20, 4096, false},    // past the largest side
        {0x7FFFFFFF, 1, 1 << 30, 4096, false},
        {0, 10, 10, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageSizeFitsData(c.width, c.height, c.length, c.perByte), c.fits) << c.width << "x" << c.height;
}

}  // namespace
