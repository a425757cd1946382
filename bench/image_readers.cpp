// Decoding a 2048 x 2048 RGBA image: ReadPNGFile against libpng's simplified
// reader (png_image_finish_read), and the engine's QOI variant (plain and
// bzip2-packed) against PNG decoding of the same image.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"

namespace {

constexpr int kSize = 2048;
using Bytes = std::vector<unsigned char>;

// Flat tiles, gradients and a noisy band, like a texture page.
Bytes MakeImage() {
    std::mt19937 generator(11);
    std::uniform_int_distribution<int> noise(0, 31);
    Bytes rgba(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            unsigned char* p = &rgba[(size_t(y) * kSize + x) * 4];
            const int tile = (x / 128 + y / 128) % 4;
            const int grain = y > 1536 ? noise(generator) : 0;
            p[0] = uint8_t(tile == 0 ? 200 : x / 8 + grain);
            p[1] = uint8_t(tile == 1 ? 40 : y / 8 + grain);
            p[2] = uint8_t(tile == 2 ? 90 : (x + y) / 16);
            p[3] = uint8_t(tile == 3 ? 0 : 255);
        }
    return rgba;
}

void AppendPng(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes EncodePng(const Bytes& rgba) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y) png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * kSize * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encoder for the QOI variant: runs, index hits, small/medium/large changes
// and explicit channels.
class QoiEncoder {
public:
    Bytes Encode(const Bytes& rgba) {
        m_out = {'f', 'i', 'o', 'q', uint8_t(kSize), uint8_t(kSize >> 8), uint8_t(kSize), uint8_t(kSize >> 8), 0, 0, 0, 0};
        for (size_t i = 0; i < rgba.size(); i += 4) Put(&rgba[i]);
        FlushRun();
        return m_out;
    }

private:
    void Put(const unsigned char* px) {
        if (memcmp(px, m_prev, 4) == 0) {
            if (++m_run == 8224) FlushRun();
            return;
        }
        FlushRun();
        const int hash = (px[0] ^ px[1] ^ px[2] ^ px[3]) & 63;
        if (memcmp(m_index[hash], px, 4) == 0) {
            m_out.push_back(uint8_t(hash));
        } else {
            PutChange(px);
            memcpy(m_index[hash], px, 4);
        }
        memcpy(m_prev, px, 4);
    }

    void PutChange(const unsigned char* px) {
        int d[4];
        for (int c = 0; c < 4; ++c) d[c] = int8_t(uint8_t(px[c] - m_prev[c]));
        auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
        if (d[3] == 0 && in(d[0], -2, 1) && in(d[1], -2, 1) && in(d[2], -2, 1)) {
            m_out.push_back(uint8_t(0x80 | (d[0] & 3) << 4 | (d[1] & 3) << 2 | (d[2] & 3)));
        } else if (d[3] == 0 && in(d[0], -16, 15) && in(d[1], -8, 7) && in(d[2], -8, 7)) {
            m_out.push_back(uint8_t(0xC0 | (d[0] & 31)));
            m_out.push_back(uint8_t((d[1] & 15) << 4 | (d[2] & 15)));
        } else if (in(d[0], -16, 15) && in(d[1], -16, 15) && in(d[2], -16, 15) && in(d[3], -16, 15)) {
            m_out.push_back(uint8_t(0xE0 | (d[0] & 31) >> 1));
            m_out.push_back(uint8_t((d[0] & 1) << 7 | (d[1] & 31) << 2 | (d[2] & 31) >> 3));
            m_out.push_back(uint8_t((d[2] & 7) << 5 | (d[3] & 31)));
        } else {
            PutChannels(px, d);
        }
    }

    void PutChannels(const unsigned char* px, const int* d) {
        int mask = 0;
        for (int c = 0; c < 4; ++c)
            if (d[c] != 0) mask |= 8 >> c;
        m_out.push_back(uint8_t(0xF0 | mask));
        for (int c = 0; c < 4; ++c)
            if (d[c] != 0) m_out.push_back(px[c]);
    }

    void FlushRun() {
        if (m_run == 0) return;
        if (m_run <= 32) {
            m_out.push_back(uint8_t(0x40 | (m_run - 1)));
        } else {
            const int extra = m_run - 33;
            m_out.push_back(uint8_t(0x60 | extra >> 8));
            m_out.push_back(uint8_t(extra));
        }
        m_run = 0;
    }

    Bytes m_out;
    unsigned char m_prev[4] = {0, 0, 0, 255};
    unsigned char m_index[64][4] = {};
    int m_run = 0;
};

Bytes PackQoi(const Bytes& inner) {
    Bytes packed(inner.size() + inner.size() / 100 + 600);
    unsigned length = unsigned(packed.size());
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &length,
                             const_cast<char*>(reinterpret_cast<const char*>(inner.data())), unsigned(inner.size()), 9,
                             0, 0);
    Bytes out(12 + size_t(length));
    memcpy(out.data(), inner.data(), 12);
    memcpy(out.data() + 12, packed.data(), length);
    out[0] = '2';
    out[1] = 'z';
    const auto size = uint32_t(inner.size());
    for (int i = 0; i < 4; ++i) out[size_t(8 + i)] = uint8_t(size >> (8 * i));
    return out;
}

struct Images {
    Bytes rgba = MakeImage();
    Bytes png = EncodePng(rgba);
    Bytes qoi = QoiEncoder().Encode(rgba);
    Bytes packedQoi = PackQoi(qoi);
};

const Images& TestImages() {
    static const Images images = [] {
        Images made;
        int width = 0;
        int height = 0;
        void* pixels = ReadQOIFFile(made.packedQoi.data(), int(made.packedQoi.size()), &width, &height, false);
        if (pixels == nullptr || memcmp(pixels, made.rgba.data(), made.rgba.size()) != 0) {
            fprintf(stderr, "QOI encoder and reader disagree\n");
            abort();
        }
        FreeQOIFFile(pixels);
        return made;
    }();
    return images;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void BM_ReadPNGFile(benchmark::State& state) {
    const Bytes& png = TestImages().png;
    state.counters["file_bytes"] = double(png.size());
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        void* pixels = ReadPNGFile(png.data(), int(png.size()), &width, &height, false);
        benchmark::DoNotOptimize(pixels);
        FreePNGFile(pixels);
    }
    SetBytes(state);
}

void BM_LibpngSimplifiedRead(benchmark::State& state) {
    const Bytes& png = TestImages().png;
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_RGBA;
        void* pixels = malloc(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels, 0, nullptr);
        benchmark::DoNotOptimize(pixels);
        free(pixels);
    }
    SetBytes(state);
}

void BM_ReadQOIFFile(benchmark::State& state, bool packed) {
    const Bytes& file = packed ? TestImages().packedQoi : TestImages().qoi;
    state.counters["file_bytes"] = double(file.size());
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        void* pixels = ReadQOIFFile(file.data(), int(file.size()), &width, &height, false);
        benchmark::DoNotOptimize(pixels);
        FreeQOIFFile(pixels);
    }
    SetBytes(state);
}

BENCHMARK(BM_ReadPNGFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngSimplifiedRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadQOIFFile, fioq, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadQOIFFile, 2zoq, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
