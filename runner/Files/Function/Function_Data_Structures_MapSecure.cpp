#include "Files/Function/Function_Data_Structures_MapSecure.h"

#include <cstring>
#include <vector>

#include "Files/Buffer/Buffer_Standins.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Json.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/Support_Encoding.h"
#include "Files/Support/Support_Hash.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t kRefBuffer = 0x8000001;
// The guard: this tag, then 40 hexadecimal digits of the SHA-1 of the
// Base64 text that follows.
constexpr char kGuardTag[] = "Molvane ds_map secure file, v1, SHA-1: ";
static_assert(sizeof(kGuardTag) - 1 + 40 + 1 == kSecureGuardLength, "the guard fills 80 characters");

std::string Digest(const char* text, size_t length) {
    SHA1Context context;
    SHA1Reset(&context);
    SHA1Input(&context, reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(length));
    SHA1Result(&context);
    char hex[41];
    for (int i = 0; i < 5; ++i) std::snprintf(hex + i * 8, 9, "%08x", context.messageDigest[i]);
    return std::string(hex) + "#";
}

std::string Guard(const char* payload, size_t length) { return kGuardTag + Digest(payload, length); }

void SetMapResult(RValue& result, int32_t index) { DS_MakeHandle(&result, REF_DS_MAP, index); }

}  // namespace

std::string SecureMap_Encode(int map) {
    char* json = nullptr;
    DSMapToJSON(map, &json);
    const char* text = json != nullptr ? json : "{ }";
    const int length = static_cast<int>(std::strlen(text)) + 1;
    std::vector<char> payload(static_cast<size_t>(length / 3 + 1) * 4 + 1);
    base64_encode(text, length, payload.data(), static_cast<int>(payload.size()));
    ZubFree(json);
    const size_t payloadLength = std::strlen(payload.data());
    return Guard(payload.data(), payloadLength) + payload.data();
}

int SecureMap_Decode(const char* content, size_t length) {
    if (length < kSecureGuardLength) return -1;
    // The Base64 text ends at the content's end or at a zero byte (the
    // unused tail of a buffer).
    const char* start = content + kSecureGuardLength;
    const void* zero = std::memchr(start, 0, length - kSecureGuardLength);
    const std::string payload(start, zero != nullptr ? static_cast<const char*>(zero) : content + length);
    const std::string guard = Guard(payload.data(), payload.size());
    if (std::memcmp(content, guard.data(), kSecureGuardLength) != 0) return -1;
    const int32_t decoded = base64_decoded_length(payload.c_str());
    if (decoded <= 0) return -1;
    std::vector<uint8_t> json(static_cast<size_t>(decoded) + 1, 0);
    base64_decode(payload.c_str(), decoded, json.data(), false);
    return JSONToDSMap(reinterpret_cast<const char*>(json.data()), -1);
}

void F_DsMapSecureSave(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int map = themaps.GetArg(args, 0);
    const char* name = ZubGetString(args, 1);
    const std::string content = SecureMap_Encode(map);
    if (name != nullptr) LoadSave::WriteFile(name, content.data(), static_cast<int>(content.size()));
    FREE_RValue(&result);
    result.val = 0.0;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void F_DsMapSecureLoad(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetMapResult(result, -1);
    const char* name = ZubGetString(args, 0);
    if (name == nullptr || !LoadSave::SaveFileExists(name)) return;
    int size = 0;
    char* block = static_cast<char*>(LoadSave::ReadSaveFile(name, &size));
    if (block == nullptr) return;
    SetMapResult(result, SecureMap_Decode(block, static_cast<size_t>(size > 0 ? size : 0)));
    MemoryManager::Free(block, false);
}

void F_DsMapSecureLoadBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetMapResult(result, -1);
    IBuffer* buffer = GetIBuffer(ZubGetRef(args, 0, kRefBuffer, nullptr, true, true));
    if (buffer == nullptr || buffer->m_Size < buffer->m_Tell) return;
    std::vector<char> content(static_cast<size_t>(buffer->m_Size - buffer->m_Tell));
    const int read = buffer->Read(content.data(), 1, content.size());
    SetMapResult(result, SecureMap_Decode(content.data(), static_cast<size_t>(read > 0 ? read : 0)));
}

void F_DsMapSecureSaveBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int map = themaps.GetArg(args, 0);
    IBuffer* buffer = GetIBuffer(ZubGetInt32(args, 1));
    if (buffer == nullptr) return;
    ZubRValue text;
    ZubCreateString(&text, SecureMap_Encode(map).c_str());
    FREE_RValue(&result);
    result.val = buffer->Write(buffer_text, &text);
    result.flags = 0;
    result.kind = VALUE_REAL;
}
