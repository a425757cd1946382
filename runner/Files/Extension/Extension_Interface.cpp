#include "Files/Extension/Extension_Interface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/Buffer_Standins.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/LoadSave.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Platform/Platform_Services.h"
#include "Files/Run/Run_Async.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Script/Script_Main.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Native.h"
#include "Files/Support/Support_Encoding.h"
#include "Platform/Console.h"
#include "Platform/Platform_Paths.h"
#include "Platform/Thread.h"
#include "Platform/Timing.h"

namespace {

// The live-connection flag: never connected in this program.
int32_t g_liveConnection = 0;

void Zubprintf(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    dbg_csol.Output("%s", text);
}

void ReleaseConsoleOutput(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        vsnprintf(text.data(), text.size(), format, args);
        dbg_csol.Output("%s", text.data());
    }
    va_end(args);
}

void* AllocBlock(int size) { return ZubAlloc(static_cast<size_t>(size > 0 ? size : 0)); }
void* ReallocBlock(void* block, int size) { return ZubRealloc(block, static_cast<size_t>(size > 0 ? size : 0)); }
double RealOf(const RValue* value) { return value->Kind() == VALUE_REAL ? value->val : REAL_RValue_Ex(value); }
int32_t HashOf(const RValue* value) { return static_cast<int32_t>(HASH_RValue(value)); }
void CopyValue(RValue* dest, const RValue* src) { COPY_RValue(dest, src); }
int32_t KindOf(const RValue* value) { return static_cast<int32_t>(value->Kind()); }

void ReleaseValue(RValue* value) {
    FREE_RValue(value);
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

void MakeString(RValue* value, const char* text) { ZubCreateString(value, text); }

void MakeNumberArray(RValue* value, int count, ...) {
    value->pArray = ARRAY_RefAlloc();
    value->flags = 0;
    value->kind = VALUE_ARRAY;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        RValue number{};
        number.val = va_arg(args, double);
        AddRValueToArray(value, &number);
    }
    va_end(args);
}

bool PerformScript(int id, CInstance* self, CInstance* other, int argc, RValue* result, DynamicArrayOfRValue* args) {
    return Script_Perform(id, self, other, argc, result, args);
}

// HTTP requests from extensions wait for the HTTP layer; until then they
// are refused at once.
void HttpUnavailable() { dbg_csol.Output("Extension HTTP request refused: HTTP is not available\n"); }
void HttpGet(const char*, void*, void*, void*) { HttpUnavailable(); }
void HttpPost(const char*, const char*, void*, void*, void*) { HttpUnavailable(); }
void HttpRequest(const char*, const char*, const char*, const char*, void*, void*, void*, int) { HttpUnavailable(); }
int32_t SpriteAddUnavailable(void*, void*, int* kind) {
    if (kind != nullptr) *kind = 60;
    return 0;
}
void SpriteCleanupUnavailable(void*) {}
void* CreateSpriteUnavailable(int* sprite, int, int, int, int) {
    if (sprite != nullptr) *sprite = -1;
    return nullptr;
}

void* MakeMutex(const char* name) { return new Mutex(name); }
void DestroyMutex(void* mutex) { delete static_cast<Mutex*>(mutex); }
int32_t LockMutex(void* mutex) { return static_cast<Mutex*>(mutex)->Lock() ? 0 : -1; }
int32_t UnlockMutex(void* mutex) {
    static_cast<Mutex*>(mutex)->Unlock();
    return 0;
}

// Async events that carry a buffer wait for the buffer table; the map is
// still delivered.
void AsyncWithBuffer(int map, int, int kind) { CreateAsynEventWithDSMap(map, kind); }

bool AddNumber(int32_t map, const char* key, double number) { return F_DsMapAdd_Internal(map, key, number); }
bool AddText(int32_t map, const char* key, const char* text) { return F_DsMapAdd_Internal(map, key, text); }
bool AddBoolInt(int32_t map, const char* key, int64_t value) { return AddBoolToDsMap(map, key, value != 0); }

bool BufferContents(int buffer, void** block, int* length) {
    IBuffer* found = GetIBuffer(buffer);
    if (found == nullptr) return false;
    *length = found->m_UsedSize;
    *block = nullptr;
    if (*length > 0) {
        *block = ZubAlloc(static_cast<size_t>(*length));
        std::memcpy(*block, found->m_pData, static_cast<size_t>(*length));
    }
    return true;
}
int32_t BufferWrite(int buffer, int, const void*, int, bool, bool) { return GetIBuffer(buffer) == nullptr ? -1 : -1; }
int32_t CreateBufferUnavailable(int, int, int) { return -1; }

void MapAddList(int map, const char* key, int list) { dsMapAddList(map, key, list); }
void ListAddMap(int list, int map) { dsListAddMap(list, map); }

bool BundleName(char* out, int capacity, const char* name) {
    if (name == nullptr) return false;
    LoadSave::_GetBundleFileName(out, capacity, name);
    return true;
}
bool SaveExists(const char* name) { return LoadSave::SaveFileExists(name); }
bool SaveName(char* out, int capacity, const char* name) {
    if (name == nullptr) return false;
    LoadSave::_GetSaveFileName(out, capacity, name);
    return true;
}

bool Base64Encode(const void* data, int length, char* out, int capacity) {
    if (capacity < 4 || capacity / 4 - 1 < (length + 2) / 3) return false;
    base64_encode(data, length, out, capacity);
    return true;
}

void WhitelistLoadDirectory(const char* path) {
    if (!IsDirectoryInWhitelist(g_pLoadWhitelist, path)) AddToWhiteList(&g_pLoadWhitelist, path, true);
}
void WhitelistLoadFile(const char* path) {
    if (!IsFilenameInWhiteList(g_pLoadWhitelist, path)) AddToWhiteList(&g_pLoadWhitelist, path, false);
}
void WhitelistSaveDirectory(const char* path) {
    if (!IsDirectoryInWhitelist(g_pSaveWhitelist, path)) AddToWhiteList(&g_pSaveWhitelist, path, true);
}
void WhitelistSaveFile(const char* path) {
    if (!IsFilenameInWhiteList(g_pSaveWhitelist, path)) AddToWhiteList(&g_pSaveWhitelist, path, false);
}
const char* KindNameOf(const RValue* value) { return KindName(value); }

void MapAddBool(int map, const char* key, bool value) {
    DS_AutoMutex lock;
    AddBoolToDsMap(map, key, value);
}
void MapAddValue(int map, const char* key, const RValue* value) {
    if (key == nullptr) return;
    DS_AutoMutex lock;
    F_DsMapAdd_Internal(map, key, value);
}
void MapDestroy(int map) {
    DS_AutoMutex lock;
    DestroyDsMap(map, false);
}

void MakeStruct(RValue* value) {
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    value->pObj = object;
    value->flags = 0;
    value->kind = VALUE_OBJECT;
}
ZubObjectBase* StructOf(RValue* value) { return value != nullptr && value->Kind() == VALUE_OBJECT ? value->pObj : nullptr; }
void StructAddBool(RValue* s, const char* name, bool v) {
    if (ZubObjectBase* o = StructOf(s)) o->Add(name, v, 0);
}
void StructAddDouble(RValue* s, const char* name, double v) {
    if (ZubObjectBase* o = StructOf(s)) o->Add(name, v, 0);
}
void StructAddInt(RValue* s, const char* name, int v) {
    if (ZubObjectBase* o = StructOf(s)) o->Add(name, v, 0);
}
void StructAddValue(RValue* s, const char* name, const RValue* v) {
    if (ZubObjectBase* o = StructOf(s)) o->Add(name, *v, 0);
}
void StructAddText(RValue* s, const char* name, const char* v) {
    if (ZubObjectBase* o = StructOf(s)) o->Add(name, v, 0);
}
void StructAddInt64(RValue* s, const char* name, int64_t v) {
    if (ZubObjectBase* o = StructOf(s)) o->Add(name, static_cast<long long>(v), 0);
}
RValue* StructFind(RValue* s, const char* name) {
    ZubObjectBase* o = StructOf(s);
    return o != nullptr ? o->FindValue(name) : nullptr;
}

bool LoadDirectoryTest(const char* path) { return IsDirectoryInWhitelist(g_pLoadWhitelist, path); }
bool SaveFileTest(const char* path) { return IsFilenameInWhiteList(g_pSaveWhitelist, path); }
void LoadWhitelistAdd(const char* path, bool directory) { AddToWhiteList(&g_pLoadWhitelist, path, directory); }
int32_t BufferPosition(IBuffer* buffer) { return buffer->m_Tell; }
void* BufferAddress(IBuffer* buffer) { return buffer->m_pData; }
const char* SavePrefix() { return GetSavePrePend(); }

RValue* StructArgument(RValue* args, int index) {
    if (args[index].Kind() == VALUE_OBJECT) return &args[index];
    ZubError("%s argument %d incorrect type (%s) expecting a struct (object)", g_pFunction != nullptr ? g_pFunction->name : "",
             index + 1, KindName(&args[index]));
    return nullptr;
}

// Stores member names in slot order while `names` has room; the total count.
int32_t StructMemberNames(RValue* s, const char** names, int* count) {
    const int capacity = count != nullptr ? *count : 0;
    int written = 0;
    int total = 0;
    ZubObjectBase* object = StructOf(s);
    if (object != nullptr && object->m_zubvarsMap != nullptr) {
        const StructVarsMap* map = object->m_zubvarsMap;
        for (int i = 0; i < map->m_curSize; ++i) {
            const StructVarsMap::Element& element = map->m_elements[i];
            if (element.hash == 0 || element.v->Kind() == VALUE_UNSET) continue;
            ++total;
            if (names != nullptr && written < capacity) names[written++] = Code_Variable_Find_Name(object, element.k);
        }
    }
    if (count != nullptr) *count = written;
    return total;
}

int32_t RunningFromIDE() { return g_IsRunningFromIDE ? 1 : 0; }
int32_t ArrayLength(const RValue* value) { return ArrayGetLength(value); }

}  // namespace

void Extension_FillRunnerInterface(ZubRunnerInterface* table) {
    void* const slots[kRunnerInterfaceSlots] = {
        reinterpret_cast<void*>(Zubprintf),
        reinterpret_cast<void*>(ReleaseConsoleOutput),
        reinterpret_cast<void*>(ShowMessage),
        reinterpret_cast<void*>(static_cast<void (*)(const char*, ...)>(ZubError)),
        reinterpret_cast<void*>(AllocBlock),
        reinterpret_cast<void*>(ReallocBlock),
        reinterpret_cast<void*>(ZubFree),
        reinterpret_cast<void*>(ZubStrDup),
        reinterpret_cast<void*>(ZubGetBool),
        reinterpret_cast<void*>(ZubGetFloat),
        reinterpret_cast<void*>(ZubGetReal),
        reinterpret_cast<void*>(ZubGetInt32),
        reinterpret_cast<void*>(ZubGetUint32),
        reinterpret_cast<void*>(ZubGetInt64),
        reinterpret_cast<void*>(ZubGetPtr),
        reinterpret_cast<void*>(ZubGetPtrOrInt),
        reinterpret_cast<void*>(ZubGetString),
        reinterpret_cast<void*>(BOOL_RValue),
        reinterpret_cast<void*>(RealOf),
        reinterpret_cast<void*>(PTR_RValue),
        reinterpret_cast<void*>(INT64_RValue),
        reinterpret_cast<void*>(INT32_RValue),
        reinterpret_cast<void*>(HashOf),
        reinterpret_cast<void*>(SET_RValue),
        reinterpret_cast<void*>(GET_RValue),
        reinterpret_cast<void*>(CopyValue),
        reinterpret_cast<void*>(KindOf),
        reinterpret_cast<void*>(ReleaseValue),
        reinterpret_cast<void*>(MakeString),
        reinterpret_cast<void*>(MakeNumberArray),
        reinterpret_cast<void*>(Script_Find_Id),
        reinterpret_cast<void*>(PerformScript),
        reinterpret_cast<void*>(Code_Function_Find),
        reinterpret_cast<void*>(HttpGet),
        reinterpret_cast<void*>(HttpPost),
        reinterpret_cast<void*>(HttpRequest),
        reinterpret_cast<void*>(SpriteAddUnavailable),
        reinterpret_cast<void*>(SpriteCleanupUnavailable),
        reinterpret_cast<void*>(CreateSpriteUnavailable),
        reinterpret_cast<void*>(Timing_Time),
        reinterpret_cast<void*>(Timing_Sleep),
        reinterpret_cast<void*>(MakeMutex),
        reinterpret_cast<void*>(DestroyMutex),
        reinterpret_cast<void*>(LockMutex),
        reinterpret_cast<void*>(UnlockMutex),
        reinterpret_cast<void*>(CreateAsynEventWithDSMap),
        reinterpret_cast<void*>(AsyncWithBuffer),
        reinterpret_cast<void*>(CreateDsMap),
        reinterpret_cast<void*>(AddNumber),
        reinterpret_cast<void*>(AddText),
        reinterpret_cast<void*>(AddBoolInt),
        reinterpret_cast<void*>(BufferContents),
        reinterpret_cast<void*>(BufferWrite),
        reinterpret_cast<void*>(CreateBufferUnavailable),
        static_cast<void*>(&g_liveConnection),
        static_cast<void*>(&g_HTTP_ID),
        reinterpret_cast<void*>(dsListCreate),
        reinterpret_cast<void*>(MapAddList),
        reinterpret_cast<void*>(ListAddMap),
        reinterpret_cast<void*>(dsMapClear),
        reinterpret_cast<void*>(dsListClear),
        reinterpret_cast<void*>(LoadSave::BundleFileExists),
        reinterpret_cast<void*>(BundleName),
        reinterpret_cast<void*>(SaveExists),
        reinterpret_cast<void*>(SaveName),
        reinterpret_cast<void*>(Base64Encode),
        reinterpret_cast<void*>(dsListAddInt64),
        reinterpret_cast<void*>(WhitelistLoadDirectory),
        reinterpret_cast<void*>(WhitelistLoadFile),
        reinterpret_cast<void*>(WhitelistSaveDirectory),
        reinterpret_cast<void*>(WhitelistSaveFile),
        reinterpret_cast<void*>(KindNameOf),
        reinterpret_cast<void*>(MapAddBool),
        reinterpret_cast<void*>(MapAddValue),
        reinterpret_cast<void*>(MapDestroy),
        reinterpret_cast<void*>(MakeStruct),
        reinterpret_cast<void*>(StructAddBool),
        reinterpret_cast<void*>(StructAddDouble),
        reinterpret_cast<void*>(StructAddInt),
        reinterpret_cast<void*>(StructAddValue),
        reinterpret_cast<void*>(StructAddText),
        reinterpret_cast<void*>(LoadDirectoryTest),
        reinterpret_cast<void*>(SaveFileTest),
        reinterpret_cast<void*>(LoadWhitelistAdd),
        reinterpret_cast<void*>(DirectoryExists),
        reinterpret_cast<void*>(GetIBuffer),
        reinterpret_cast<void*>(BufferPosition),
        reinterpret_cast<void*>(BufferAddress),
        reinterpret_cast<void*>(SavePrefix),
        reinterpret_cast<void*>(StructAddInt),
        reinterpret_cast<void*>(StructAddInt64),
        reinterpret_cast<void*>(StructFind),
        reinterpret_cast<void*>(StructMemberNames),
        reinterpret_cast<void*>(StructArgument),
        reinterpret_cast<void*>(static_cast<void (*)(RValue&, const char*, const char*)>(extOptGetRValue)),
        reinterpret_cast<void*>(extOptGetString),
        reinterpret_cast<void*>(extOptGetReal),
        reinterpret_cast<void*>(RunningFromIDE),
        reinterpret_cast<void*>(ArrayLength),
        reinterpret_cast<void*>(extGetVersion),
    };
    static_assert(sizeof slots / sizeof slots[0] == kRunnerInterfaceSlots);
    std::memcpy(table->slots, slots, sizeof slots);
}
