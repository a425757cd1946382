#include "Files/Graphics_API/Image_PNG.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "Files/Graphics_API/Image_Resample.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

void ReadData(png_structp png, png_bytep out, size_t count) {
    auto* file = static_cast<zubPNGFile*>(png_get_io_ptr(png));
    if (count > size_t(file->length - file->readPosition)) png_error(png, "read past the end of the data");
    memcpy(out, file->data + file->readPosition, count);
    file->readPosition += int(count);
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

bool Fail(zubPNGFile* file) {
    file->error = 1;
    dbg_csol.Output("ReadPNG :: a PNG error occured\n");
    return false;
}

bool HasSignature(const zubPNGFile* file) {
    return file->data != nullptr && file->length >= 8 && png_sig_cmp(file->data, 0, 8) == 0;
}

uint32_t BigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Every chunk up to IEND lies inside the data: libpng allocates (and clears)
// a chunk's claimed length before it finds the data missing.
bool ChunksFitTheData(const zubPNGFile* file) {
    uint64_t at = 8;
    while (at + 8 <= uint64_t(file->length)) {
        const uint64_t length = BigEndian32(file->data + at);
        if (at + 12 + length > uint64_t(file->length)) return false;
        if (memcmp(file->data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

bool CreateReader(zubPNGFile* file) {
    file->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, file, OnError, OnWarning);
    if (file->png == nullptr) return false;
    file->info = png_create_info_struct(file->png);
    file->endInfo = png_create_info_struct(file->png);
    return file->info != nullptr && file->endInfo != nullptr;
}

bool HasTransparency(png_structp png, png_infop info) {
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    if (png_get_tRNS(png, info, &alpha, &count, &colour) == 0) return false;
    return png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE ? count > 0 : colour != nullptr;
}

// Grey, RGB and palette images alike: a tRNS chunk becomes the alpha channel
// (a transparent colour for grey and RGB), else alpha is opaque.
void RequestRGBA(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    const bool transparent = HasTransparency(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (transparent) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!transparent && (type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

bool AllocateRows(zubPNGFile* file, size_t rowBytes) {
    const size_t bytes = rowBytes * size_t(file->height);
    if (file->pixels == nullptr) {
        file->pixels = static_cast<unsigned char*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
        file->ownsPixels = true;
    } else if (bytes > size_t(file->capacity)) {
        return false;
    }
    file->rows = static_cast<unsigned char**>(
        MemoryManager::Alloc(sizeof(unsigned char*) * size_t(file->height), __FILE__, __LINE__, false));
    for (int row = 0; row < file->height; ++row) file->rows[row] = file->pixels + rowBytes * size_t(row);
    return true;
}

void Open(zubPNGFile* file, const void* data, int length) {
    file->data = static_cast<const unsigned char*>(data);
    file->length = length;
}

void Report(int* width, int* height, int w, int h) {
    *width = w;
    *height = h;
}

// Decodes with the record and halves when asked; -1, -1 and null on failure.
void* Decode(zubPNGFile* file, int* width, int* height, bool halve) {
    if (!ReadPNG(file)) {
        Report(width, height, -1, -1);
        return nullptr;
    }
    if (halve) HalveForTextureScale(file->pixels, &file->width, &file->height);
    Report(width, height, file->width, file->height);
    return file->pixels;
}

// A decode whose pixels go to the caller, with the decoder released.
void* DecodeDetached(zubPNGFile* file, int* width, int* height, bool halve) {
    void* pixels = Decode(file, width, height, halve);
    FreePNG(file, pixels == nullptr);
    return pixels;
}

void DecodeJob(ImageJobRecord& record) {
    int width = 0;
    int height = 0;
    if (!ReadPNGFileHeader(record.data, record.length, &width, &height, false) || !ImageSizeIsValid(width, height)) {
        record.receiver(nullptr, -1, -1, record.context);
        return;
    }
    const int bytes = width * height * 4;
    void* buffer = MemoryManager::Alloc(size_t(bytes), __FILE__, __LINE__, false);
    void* pixels = ReadPNGFilePreallocated(record.data, record.length, &width, &height, buffer, bytes, record.flag);
    if (pixels == nullptr) MemoryManager::Free(buffer, false);
    record.receiver(pixels, width, height, record.context);
}

}  // namespace

bool ReadPNGHeader(zubPNGFile* file) {
    if (!HasSignature(file)) {
        file->error = 1;
        dbg_csol.Output("Not a PNG\n");
        return false;
    }
    if (!ChunksFitTheData(file) || !CreateReader(file)) return Fail(file);
    if (setjmp(png_jmpbuf(file->png))) return Fail(file);
    // No side beyond the largest texture, no chunk larger than the file.
    png_set_user_limits(file->png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_set_chunk_malloc_max(file->png, png_alloc_size_t(file->length) + 1);
    png_set_read_fn(file->png, file, ReadData);
    file->readPosition = 8;
    png_set_sig_bytes(file->png, 8);
    png_read_info(file->png, file->info);
    RequestRGBA(file->png, file->info);
    file->width = int(png_get_image_width(file->png, file->info));
    file->height = int(png_get_image_height(file->png, file->info));
    return true;
}

bool ReadPNG(zubPNGFile* file) {
    if (!ReadPNGHeader(file)) return false;
    // Deflate makes at most 1032 bytes of one, and a 1-bit pixel is an eighth
    // of a byte.
    if (!ImageSizeFitsData(file->width, file->height, file->length, 1032 * 8)) return Fail(file);
    if (setjmp(png_jmpbuf(file->png))) return Fail(file);
    png_set_strip_16(file->png);
    png_set_interlace_handling(file->png);
    png_read_update_info(file->png, file->info);
    const size_t rowBytes = png_get_rowbytes(file->png, file->info);
    if (rowBytes != size_t(file->width) * 4 || !AllocateRows(file, rowBytes)) return Fail(file);
    png_read_image(file->png, file->rows);
    return true;
}

void FreePNG(zubPNGFile* file, bool freePixels) {
    if (file->png != nullptr) png_destroy_read_struct(&file->png, &file->info, &file->endInfo);
    if (freePixels && file->ownsPixels && file->pixels != nullptr) {
        MemoryManager::Free(file->pixels, false);
        file->pixels = nullptr;
        file->ownsPixels = false;
    }
    if (file->rows != nullptr) MemoryManager::Free(file->rows, false);
    file->rows = nullptr;
}

void* ReadPNGFile(const void* data, int length, int* width, int* height, bool halve) {
    zubPNGFile file;
    Open(&file, data, length);
    return DecodeDetached(&file, width, height, halve);
}

void* ReadPNGFilePreallocated(const void* data, int length, int* width, int* height, void* pixels, int capacity,
                              bool halve) {
    zubPNGFile file;
    Open(&file, data, length);
    file.pixels = static_cast<unsigned char*>(pixels);
    file.capacity = capacity;
    return DecodeDetached(&file, width, height, halve);
}

void FreePNGFile(void* pixels) {
    if (pixels != nullptr) MemoryManager::Free(pixels, false);
}

void* ReadPNGFileCustomContext(zubPNGFile* file, const void* data, int length, int* width, int* height, bool halve) {
    if (file == nullptr || data == nullptr) return nullptr;
    Open(file, data, length);
    return Decode(file, width, height, halve);
}

bool ReadPNGFileHeader(const void* data, int length, int* width, int* height, bool) {
    zubPNGFile file;
    Open(&file, data, length);
    const bool ok = ReadPNGHeader(&file);
    FreePNG(&file, true);
    if (ok) Report(width, height, file.width, file.height);
    else Report(width, height, -1, -1);
    return ok;
}

bool ReadPNGFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                      bool halve) {
    return QueueImageJob(&DecodeJob, data, length, receiver, context, taskToken, halve);
}
