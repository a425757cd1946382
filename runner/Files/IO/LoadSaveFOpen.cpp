// _ZubFILE: a whole file held in a grow buffer while it is open.
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

#include "Files/Buffer/IBuffer.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace {

struct OpenMode {
    bool text = false;
    bool read = false;
    bool write = false;
    bool append = false;
    bool update = false;

    bool Writes() const { return write || append || update; }
};

OpenMode ParseMode(const char* mode) {
    OpenMode parsed;
    parsed.text = strchr(mode, 't') != nullptr;
    parsed.read = strchr(mode, 'r') != nullptr;
    parsed.write = strchr(mode, 'w') != nullptr;
    parsed.append = strchr(mode, 'a') != nullptr;
    parsed.update = strchr(mode, '+') != nullptr;
    return parsed;
}

// The bundle first, then the save area.
void* ReadEither(const char* name, int* size) {
    void* block = LoadSave::ReadBundleFile(name, size);
    return block != nullptr ? block : LoadSave::ReadSaveFile(name, size);
}

bool StartsWithByteOrderMark(const IBuffer* buffer) {
    return buffer->m_UsedSize >= 3 && buffer->m_pData[0] == 0xEF && buffer->m_pData[1] == 0xBB &&
           buffer->m_pData[2] == 0xBF;
}

IBuffer* BufferHolding(const void* block, int size) {
    auto* buffer = new Buffer_Standard(size, buffer_grow, 1);
    if (size > 0) memcpy(buffer->m_pData, block, size_t(size));
    buffer->m_UsedSize = buffer->m_Size;
    return buffer;
}

char* CopyOf(const char* text) {
    const size_t length = strlen(text);
    auto* copy = static_cast<char*>(MemoryManager::Alloc(length + 1, "Files/IO/LoadSaveFOpen", __LINE__, false));
    memcpy(copy, text, length + 1);
    return copy;
}

uint32_t Position(const _ZubFILE* file) { return uint32_t(file->m_pBuffer->m_Tell); }
uint32_t Length(const _ZubFILE* file) { return uint32_t(file->m_pBuffer->m_Size); }

}  // namespace

_ZubFILE* LoadSave::fopen(const char* name, const char* mode) {
    if (name == nullptr || name[0] == '\0' || mode == nullptr) return nullptr;
    const OpenMode open = ParseMode(mode);
    int size = 0;
    void* block = open.read || open.append ? ReadEither(name, &size) : nullptr;
    if (block == nullptr && !open.Writes()) return nullptr;

    auto* file = static_cast<_ZubFILE*>(MemoryManager::Alloc(sizeof(_ZubFILE), "Files/IO/LoadSaveFOpen", __LINE__, true));
    file->m_bText = open.text;
    if (block != nullptr) {
        file->m_pBuffer = BufferHolding(block, size);
        MemoryManager::Free(block, false);
        if (open.text && StartsWithByteOrderMark(file->m_pBuffer)) file->m_pBuffer->m_Tell = 3;
        if (open.append) file->m_pBuffer->m_Tell = file->m_pBuffer->m_Size;
    } else {
        file->m_pBuffer = new Buffer_Standard(0, buffer_grow, 1);
    }
    if (open.Writes()) {
        file->m_pPath = CopyOf(name);
        file->m_bWritable = true;
    }
    return file;
}

bool LoadSave::fclose(_ZubFILE* file) {
    bool written = false;
    if (file->m_bWritable && file->m_pPath != nullptr)
        written = WriteFile(file->m_pPath, file->m_pBuffer->m_pData, file->m_pBuffer->m_UsedSize);
    MemoryManager::Free(file->m_pPath, false);
    delete file->m_pBuffer;
    MemoryManager::Free(file, false);
    return written;
}

int32_t LoadSave::ftell(_ZubFILE* file) { return file->m_pBuffer->m_Tell; }

int32_t LoadSave::fseek(_ZubFILE* file, int32_t offset, int whence) {
    return file->m_pBuffer->Seek(static_cast<eBuffer_Seek>(whence), offset);
}

bool LoadSave::zubfeof(_ZubFILE* file) { return Position(file) >= Length(file); }

bool LoadSave::zubfeoln(_ZubFILE* file) {
    if (zubfeof(file)) return true;
    const uint8_t byte = file->m_pBuffer->m_pData[Position(file)];
    return byte == '\r' || byte == '\n';
}

int LoadSave::fgetc(_ZubFILE* file) {
    IBuffer* buffer = file->m_pBuffer;
    if (zubfeof(file)) {
        ++buffer->m_Tell;
        return -1;
    }
    const uint8_t byte = buffer->m_pData[Position(file)];
    ++buffer->m_Tell;
    return static_cast<int8_t>(byte);
}

int LoadSave::freadreal(_ZubFILE* file, double* value) {
    IBuffer* buffer = file->m_pBuffer;
    *value = 0;
    uint32_t at = Position(file);
    const uint32_t length = Length(file);
    while (at < length && iswspace(buffer->m_pData[at])) ++at;
    if (at >= length) return 0;
    // The buffer keeps a zero byte after its data, which ends the conversion.
    const char* start = reinterpret_cast<const char*>(buffer->m_pData + at);
    char* end = nullptr;
    const double number = strtod(start, &end);
    if (end == start) return 0;
    *value = number;
    const int consumed = int(uint32_t(end - start) + at - Position(file));
    buffer->m_Tell += consumed;
    return consumed;
}

int LoadSave::fread(void* dest, size_t size, size_t count, _ZubFILE* file) {
    return file->m_pBuffer->Read(dest, size, count);
}

int LoadSave::fwrite(const void* src, size_t size, size_t count, _ZubFILE* file) {
    return file->m_pBuffer->Write(src, size, count);
}

int LoadSave::fputs(_ZubFILE* file, const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    std::string converted;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
        converted += text[i];
    }
    return file->m_pBuffer->Write(converted.data(), 1, converted.size());
}
