#include "Files/Support/DS_Entries.h"

#include <cstring>

#include "Files/Code/ZubRValue.h"
#include "Files/Support/DS_Serialise.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr const char* kAllocTag = "Files/Support/Support_Data_Structures";

}  // namespace

void DS_ZeroEntries(RValue* first, int64_t count) {
    if (count > 0) memset(static_cast<void*>(first), 0, static_cast<size_t>(count) * sizeof(RValue));
}

bool DS_ResizeEntries(RValue** entries, int32_t* capacity, int64_t wanted) {
    if (wanted < 0 || wanted > INT32_MAX || static_cast<uint64_t>(wanted) > SIZE_MAX / sizeof(RValue)) {
        MemoryManager::ReportAllocFailure(static_cast<size_t>(wanted < 0 ? 0 : wanted) * sizeof(RValue));
        return false;
    }
    const auto bytes = static_cast<size_t>(wanted) * sizeof(RValue);
    void* block = MemoryManager::ReAlloc(*entries, bytes, kAllocTag, __LINE__, true);
    if (block == nullptr && bytes != 0) return false;
    *entries = static_cast<RValue*>(block);
    *capacity = static_cast<int32_t>(wanted);
    return true;
}

int DS_ReadHeaderCode(CStream* stream, int32_t versionBase, bool legacy) {
    const int code = DS_ReadCodeOfVersion(stream->ReadInteger(), versionBase);
    return (code >= 0 && legacy) ? DS_READ_LEGACY : code;
}

bool DS_ReadValues(CStream* stream, int64_t count, int readCode, std::vector<ZubRValue>* values) {
    if (!DS_CountFits(stream, count, readCode)) return false;
    values->resize(static_cast<size_t>(count));
    for (ZubRValue& value : *values)
        if (!ReadValue(&value, stream, readCode)) return false;
    return true;
}

char* DS_StreamText(CStream* stream) {
    char* text = nullptr;
    stream->ConvertToString(&text);
    return text;
}
