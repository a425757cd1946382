#include "Files/Graphics_API/JPEG_Main.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>

#include "Files/Graphics_API/Image_Resample.h"
#include "Platform/MemoryManager.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// One decode; lives outside the function that sets the error jump.
struct JpegRead {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    bool created = false;
    unsigned char* pixels = nullptr;
    unsigned char* scanline = nullptr;
};

[[noreturn]] void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

void Quiet(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr) { return FALSE; }

void SkipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    const size_t skip = std::min(size_t(count), source->bytes_in_buffer);
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

void TermSource(j_decompress_ptr) {}

void Create(JpegRead* read, const void* data, int length) {
    read->cinfo.err = jpeg_std_error(&read->error.base);
    read->error.base.error_exit = OnError;
    read->error.base.output_message = Quiet;
    jpeg_create_decompress(&read->cinfo);
    read->created = true;
    jpeg_memory_src(&read->cinfo, data, length);
}

bool ReadHeader(JpegRead* read) {
    int result;
    do {
        result = jpeg_read_header(&read->cinfo, FALSE);
    } while (result == JPEG_HEADER_TABLES_ONLY);
    return result == JPEG_HEADER_OK;
}

// Adobe's CMYK files store their samples inverted (255 is no ink).
void CmykToRgba(const unsigned char* cmyk, unsigned char* out, bool inverted) {
    const int k = inverted ? cmyk[3] : 255 - cmyk[3];
    for (int i = 0; i < 3; ++i) {
        const int ink = inverted ? cmyk[i] : 255 - cmyk[i];
        out[i] = static_cast<unsigned char>((ink * k + 127) / 255);
    }
    out[3] = 255;
}

void ConvertRow(const unsigned char* in, unsigned char* out, int width, int components, bool inverted) {
    for (int x = 0; x < width; ++x, out += 4) {
        const unsigned char* sample = in + size_t(x) * components;
        if (components == 1) {
            out[0] = out[1] = out[2] = sample[0];
            out[3] = 255;
        } else if (components == 3) {
            out[0] = sample[0];
            out[1] = sample[1];
            out[2] = sample[2];
            out[3] = 255;
        } else if (components == 4) {
            CmykToRgba(sample, out, inverted);
        }
    }
}

bool ReadScanlines(JpegRead* read) {
    jpeg_decompress_struct& cinfo = read->cinfo;
    const int width = int(cinfo.output_width);
    const size_t rowBytes = size_t(width) * 4;
    while (cinfo.output_scanline < cinfo.output_height) {
        const size_t row = cinfo.output_scanline;
        JSAMPROW line = read->scanline;
        if (jpeg_read_scanlines(&cinfo, &line, 1) != 1) return false;
        ConvertRow(read->scanline, read->pixels + row * rowBytes, width, cinfo.output_components,
                   cinfo.saw_Adobe_marker != 0);
    }
    return true;
}

// Header only, or the whole image into read->pixels; false on any libjpeg
// error, on suspension (data ran out) or for an oversized image.
constexpr long long kJpegPixelsPerByte = 4096;
constexpr long kJpegMemoryLimit = 256L << 20;

bool Decode(JpegRead* read, const void* data, int length, bool headerOnly) {
    if (setjmp(read->error.jump)) return false;
    Create(read, data, length);
    if (!ReadHeader(read)) return false;
    jpeg_calc_output_dimensions(&read->cinfo);
    // A progressive scan's end-of-band run covers up to 32767 blocks of 64
    // pixels with a few bytes: bound by the side, the budget and libjpeg's
    // own memory limit.
    if (!ImageSizeFitsData(read->cinfo.output_width, read->cinfo.output_height, length, kJpegPixelsPerByte))
        return false;
    read->cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    if (headerOnly) return true;
    if (!jpeg_start_decompress(&read->cinfo)) return false;
    const size_t width = read->cinfo.output_width;
    read->pixels = static_cast<unsigned char*>(
        MemoryManager::Alloc(width * read->cinfo.output_height * 4, __FILE__, __LINE__, true));
    read->scanline = static_cast<unsigned char*>(
        MemoryManager::Alloc(width * size_t(read->cinfo.output_components), __FILE__, __LINE__, false));
    if (!ReadScanlines(read)) return false;
    jpeg_finish_decompress(&read->cinfo);
    return true;
}

void Release(JpegRead* read, bool keepPixels) {
    if (read->created) jpeg_destroy_decompress(&read->cinfo);
    if (read->scanline != nullptr) MemoryManager::Free(read->scanline, false);
    if (!keepPixels && read->pixels != nullptr) MemoryManager::Free(read->pixels, false);
}

void DecodeJob(ImageJobRecord& record) {
    int width = -1;
    int height = -1;
    void* pixels = ReadJPEGFile(record.data, record.length, &width, &height, record.flag);
    record.receiver(pixels, width, height, record.context);
}

}  // namespace

void jpeg_memory_src(jpeg_decompress_struct* cinfo, const void* data, int length) {
    if (cinfo->src == nullptr) {
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    }
    jpeg_source_mgr* source = cinfo->src;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInput;
    source->skip_input_data = SkipInput;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TermSource;
    source->next_input_byte = static_cast<const JOCTET*>(data);
    source->bytes_in_buffer = data != nullptr && length > 0 ? size_t(length) : 0;
}

void* ReadJPEGFile(const void* data, int length, int* width, int* height, bool) {
    JpegRead read;
    const bool ok = Decode(&read, data, length, false);
    if (ok) {
        *width = int(read.cinfo.output_width);
        *height = int(read.cinfo.output_height);
    }
    Release(&read, ok);
    return ok ? read.pixels : nullptr;
}

bool ReadJPEGFileHeader(const void* data, int length, int* width, int* height, bool) {
    JpegRead read;
    const bool ok = Decode(&read, data, length, true);
    if (ok) {
        *width = int(read.cinfo.output_width);
        *height = int(read.cinfo.output_height);
    }
    Release(&read, false);
    return ok;
}

bool ReadJPEGFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                       bool halve) {
    return QueueImageJob(&DecodeJob, data, length, receiver, context, taskToken, halve);
}

void FreeJPEGFile(void* pixels) {
    if (pixels != nullptr) MemoryManager::Free(pixels, false);
}
