#include "Files/Runner/Runner_Form.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Files/Base/IniFile.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Option/Option_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Files/Support/Support_Various.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

char* g_pGameFileName = nullptr;
uint8_t* g_pGameFileBuffer = nullptr;
uint64_t g_GameFileLength = 0;
uint64_t g_GameFileSize = 0;
IniFile* g_pGameINI = nullptr;
char* g_pGameININame = nullptr;
uint8_t* g_pDebugFile = nullptr;
int g_DebugFileSize = 0;

int g_wadVersion = 0;
int g_DebugBuild = 0;
const uint8_t* g_pZubHeader = nullptr;
uint64_t g_FunctionClassifications = 0;
bool g_fCompiledToVM = false;
bool g_fZubC = true;

uint8_t Game_GUID[16] = {};
int room_maxtileid = 0;
int g_InitialScreenSizeX = 0;
int g_InitialScreenSizeY = 0;
uint32_t g_InitialScreenFlags = 0;
bool g_IsRunningFromIDE = false;
bool g_TransparentBackground = false;
uint32_t g_MD5CRC = 0;
uint8_t g_MD5[16] = {};
uint64_t g_WadDateTime = 0;
uint32_t g_SteamAppId = 0;
uint32_t g_DebuggerServerPort = 0;
float g_WadGameSpeed = 30.0f;
std::vector<int32_t> g_RoomOrder;

const char** g_ppZubString = nullptr;
int g_ZubStringCount = 0;
int g_numGlobalScripts = 0;
const int32_t* g_pGlobalScripts = nullptr;
int g_numGameEndScripts = 0;
const int32_t* g_pGameEndScripts = nullptr;
int g_numFeatureFlags = 0;
const char** g_ppFeatureFlags = nullptr;
const uint8_t* g_pTexturePageChunk = nullptr;
uint32_t g_TexturePageChunkLength = 0;
int* g_ZubTextures = nullptr;
int g_NumZubTextures = 0;

namespace {

constexpr int OLDEST_VERSION = 6;
constexpr uint32_t FLAG_FROM_IDE = 0x10000;
constexpr uint32_t FLAG_TRANSPARENT = 0x20000;
constexpr uint32_t TEXTURE_RECORD = 28;
constexpr uint32_t PAGE_ENTRY = 22;
constexpr uint32_t PAGE_TEXTURE_FIELD = 20;

constexpr uint32_t MAX_HEADER_WINDOW_SIZE = 16384;
constexpr float MIN_HEADER_GAME_SPEED = 1.0f;
constexpr float MAX_HEADER_GAME_SPEED = 1000.0f;

bool Damaged(const char* what) {
    dbg_csol.Output("Damaged game data: %s\n", what);
    return false;
}

// Sequential checked reads of one payload; a failed read leaves ok false.
struct PayloadReader {
    WadView file;
    uint64_t start = 0;
    uint32_t length = 0;
    bool ok = true;

    PayloadReader(const uint8_t* payload, uint32_t size, const uint8_t* base) : length(size) {
        file = WadView::From(base);
        if (!file.OffsetOf(payload, size, start)) ok = false;
    }
    bool Has(uint32_t at, uint64_t bytes) {
        ok = ok && at <= length && bytes <= length - at;
        return ok;
    }
    uint32_t U32(uint32_t at) { return Has(at, 4) ? file.U32(start + at) : 0; }
    uint64_t U64(uint32_t at) { return Has(at, 8) ? file.U32(start + at) | uint64_t{file.U32(start + at + 4)} << 32 : 0; }
    float F32(uint32_t at) { return Has(at, 4) ? file.F32(start + at) : 0.0f; }
    uint8_t Byte(uint32_t at) { return Has(at, 1) ? file.base[start + at] : 0; }
    void Copy(uint32_t at, uint8_t* out, uint32_t bytes) {
        if (Has(at, bytes)) std::memcpy(out, file.base + start + at, bytes);
    }
    // The text named by the string offset at the slot; null for offset 0.
    const char* Text(uint32_t at) {
        const uint32_t offset = U32(at);
        if (!ok || offset == 0) return nullptr;
        const char* text = file.Text(offset);
        ok = text != nullptr;
        return text;
    }
    // A u32 count and the count u32 words behind it.
    uint32_t Count() {
        const uint32_t count = U32(0);
        Has(4, uint64_t{count} * 4);
        return ok ? count : 0;
    }
    const uint8_t* At(uint32_t at) const { return file.base + start + at; }
};

// Where a version keeps its room order: the count's offset (the list follows).
uint32_t RoomOrderAt(int version) {
    if (version < 8) return 44;
    if (version < 10) return 100;
    switch (version) {
        case 10: return 104;
        case 11: return 112;
        case 12: return 120;
        case 13: return 124;
        default: return 128;
    }
}

void ReadWindowFields(PayloadReader& in, ZubHeaderInfo& header) {
    header.hasWindow = true;
    header.width = in.U32(60);
    header.height = in.U32(64);
    header.flags = in.U32(68);
    header.crc = in.U32(72);
    in.Copy(76, header.md5, 16);
    header.buildTime = in.U64(92);
}

void ReadVersionedFields(PayloadReader& in, ZubHeaderInfo& header) {
    const int version = header.version;
    if (version >= 8) ReadWindowFields(in, header);
    if (version >= 10) header.displayName = in.Text(100);
    if (version >= 12) header.classifications = in.U64(112);
    if (version >= 13) header.steamAppId = in.U32(120);
    if (version >= 14) header.debuggerPort = in.U32(124);
}

void ReadRoomOrder(PayloadReader& in, ZubHeaderInfo& header) {
    const uint32_t at = RoomOrderAt(header.version);
    const uint32_t count = in.U32(at);
    if (!in.Has(at + 4, uint64_t{count} * 4)) return;
    header.roomOrder.resize(count);
    for (uint32_t i = 0; i < count; ++i) header.roomOrder[i] = static_cast<int32_t>(in.U32(at + 4 + 4 * i));
    if (header.version < 14) return;
    header.hasSpeed = true;
    header.gameSpeed = in.F32(at + 4 + 4 * count + 40);
}

// Sizes and speeds from the file reach the window, GL and the frame timing:
// each must be finite and sane before it is used.
bool HeaderValuesInRange(const ZubHeaderInfo& header) {
    if (header.hasWindow && (header.width < 1 || header.width > MAX_HEADER_WINDOW_SIZE || header.height < 1 ||
                             header.height > MAX_HEADER_WINDOW_SIZE))
        return Damaged("window size outside 1 to 16384");
    if (header.hasSpeed && !(header.gameSpeed >= MIN_HEADER_GAME_SPEED && header.gameSpeed <= MAX_HEADER_GAME_SPEED))
        return Damaged("game speed not a number from 1 to 1000");
    return true;
}

// A runner told to run in a window never starts in full screen (bit 0).
void SetFlags(uint32_t flags) {
    g_InitialScreenFlags = g_fInAWindow ? flags & ~1u : flags;
    g_IsRunningFromIDE = (flags & FLAG_FROM_IDE) != 0;
    g_TransparentBackground = (flags & FLAG_TRANSPARENT) != 0;
}

void ApplyCommon(const ZubHeaderInfo& header, const uint8_t* payload) {
    g_pZubHeader = payload;
    g_wadVersion = header.version;
    g_DebugBuild = header.debugOff;
    g_subFunctionsOption = header.version >= 15;
    g_FunctionClassifications = header.classifications;
    Game_Id = header.gameId;
    g_SteamAppId = header.steamAppId;
    g_DebuggerServerPort = header.debuggerPort;
    if (!header.hasWindow) return;
    g_InitialScreenSizeX = static_cast<int>(header.width);
    g_InitialScreenSizeY = static_cast<int>(header.height);
    SetFlags(header.flags);
}

void LogTime(const char* label, time_t when) {
    tm parts{};
    gmtime_r(&when, &parts);
    dbg_csol.Output("%s - %d/%d/%d %d:%d:%d\n", label, parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900,
                    parts.tm_hour, parts.tm_min, parts.tm_sec);
}

void LogBuild(const ZubHeaderInfo& header) {
    const uint8_t* m = header.md5;
    dbg_csol.Output("crc=%08lx md5=%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x\n",
                    static_cast<unsigned long>(header.crc), m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8],
                    m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
    const time_t written = static_cast<time_t>(header.buildTime);
    const time_t now = time(nullptr);
    LogTime("written", written);
    LogTime("now    ", now);
    const long diff = static_cast<long>(now - written);
    dbg_csol.Output("diff    - %d/%d/%d %d:%d:%d\n", 0, 0, static_cast<int>(diff / 86400), static_cast<int>(diff / 3600 % 24),
                    static_cast<int>(diff / 60 % 60), static_cast<int>(diff % 60));
}

// A u32-counted list of 32-bit code indices, each naming a compiled function
// of the code table (when there is one).
bool CodeList(const char* tag, const uint8_t* payload, uint32_t length, const uint8_t* base, int& count,
              const int32_t*& list) {
    PayloadReader in(payload, length, base);
    const uint32_t n = in.Count();
    if (!in.ok) return Damaged(tag);
    for (uint32_t i = 0; i < n && g_pLLVMVars != nullptr; ++i)
        if (in.U32(4 + 4 * i) >= g_pLLVMVars->numCompiledFunctions) return Damaged(tag);
    count = static_cast<int>(n);
    list = reinterpret_cast<const int32_t*>(in.At(4));
    return true;
}

// Offsets of texts turned into the texts (0 stays null).
bool TextList(const char* tag, const uint8_t* payload, uint32_t length, const uint8_t* base, int& count,
              const char**& texts) {
    PayloadReader in(payload, length, base);
    const uint32_t n = in.Count();
    if (!in.ok) return Damaged(tag);
    auto* list = static_cast<const char**>(MemoryManager::Alloc(sizeof(char*) * (n + 1), __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < n && in.ok; ++i) list[i] = in.Text(4 + 4 * i);
    MemoryManager::Free(texts, false);
    texts = list;
    count = in.ok ? static_cast<int>(n) : 0;
    return in.ok || Damaged(tag);
}

// A table slot for one texture record: its bytes when the file holds them,
// else a placeholder of the record's size.
bool TexturePage_Create(const WadView& file, uint64_t record, int page, int& id) {
    const uint32_t flags = file.U32(record), mips = file.U32(record + 4), length = file.U32(record + 8);
    const uint32_t width = file.U32(record + 12), height = file.U32(record + 16);
    const uint32_t groupIndex = file.U32(record + 20), offset = file.U32(record + 24);
    const uint8_t* data = offset != 0 ? file.Resolve(offset, length) : nullptr;
    if (offset != 0 && (data == nullptr || length == 0)) return false;
    id = GR_Texture_Create(const_cast<uint8_t*>(data), static_cast<int>(length), false, (flags & 1) != 0);
    RTexture* slot = tex_textures[id];
    slot->pageIndex = page;
    slot->groupFileIndex = static_cast<int32_t>(groupIndex);
    slot->mipLevels = static_cast<int32_t>(mips);
    if (slot->gpuTexture == nullptr) {
        const int w = static_cast<int>(width & 0xFFFF), h = static_cast<int>(height & 0xFFFF);
        slot->width = slot->textureWidth = static_cast<int16_t>(w);
        slot->height = slot->textureHeight = static_cast<int16_t>(h);
        slot->texelWidth = w > 0 ? 1.0f / static_cast<float>(w) : 1.0f;
        slot->texelHeight = h > 0 ? 1.0f / static_cast<float>(h) : 1.0f;
    } else if (mips > 0) {
        slot->gpuTexture->flags |= eTextureFlag_MarkedForMips;
        slot->gpuTexture->levels = static_cast<int32_t>(mips);
    }
    return true;
}

bool MakeTextures(PayloadReader& in, uint32_t count) {
    auto* ids = static_cast<int*>(MemoryManager::Alloc(sizeof(int) * (count + 1), __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = in.U32(4 + 4 * i);
        if (!in.file.Holds(record, TEXTURE_RECORD) ||
            !TexturePage_Create(in.file, record, static_cast<int>(i), ids[i])) {
            MemoryManager::Free(ids, false);
            return false;
        }
    }
    MemoryManager::Free(g_ZubTextures, false);
    g_ZubTextures = ids;
    g_NumZubTextures = static_cast<int>(count);
    return true;
}

// Points every texture page entry at the id made for its page index.
bool RemapPageEntries() {
    if (g_pTexturePageChunk == nullptr) return true;
    PayloadReader pages(g_pTexturePageChunk, g_TexturePageChunkLength, g_pWADBaseAddress);
    const uint32_t count = pages.Count();
    if (!pages.ok) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = pages.U32(4 + 4 * i);
        if (!pages.file.Holds(entry, PAGE_ENTRY)) return false;
        uint8_t* field = g_pWADBaseAddress + entry + PAGE_TEXTURE_FIELD;
        int16_t index;
        std::memcpy(&index, field, sizeof index);
        if (index < 0 || index >= g_NumZubTextures) {
            dbg_csol.Output("what!!!!\n");
            continue;
        }
        const uint16_t id = static_cast<uint16_t>(g_ZubTextures[index]);
        std::memcpy(field, &id, sizeof id);
    }
    return true;
}

}  // namespace

bool Header_Read(const uint8_t* payload, uint32_t length, const uint8_t* base, ZubHeaderInfo& header) {
    PayloadReader in(payload, length, base);
    header = ZubHeaderInfo{};
    header.debugOff = in.Byte(0);
    header.version = in.Byte(1);
    if (!in.ok) return Damaged("header too short");
    if (header.version < OLDEST_VERSION) {
        dbg_csol.Output("Game data version %d is not supported\n", header.version);
        return false;
    }
    header.config = in.Text(8);
    header.lastInstanceId = in.U32(12);
    header.lastTileId = in.U32(16);
    header.gameId = static_cast<int32_t>(in.U32(20));
    in.Copy(24, header.guid, 16);
    header.project = in.Text(40);
    ReadVersionedFields(in, header);
    ReadRoomOrder(in, header);
    if (!in.ok) return Damaged("header fields outside the header");
    return HeaderValuesInRange(header);
}

bool Header_Prepass(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    ZubHeaderInfo header;
    if (!Header_Read(payload, length, base, header)) return false;
    ApplyCommon(header, payload);
    g_pZarnConfig = header.config != nullptr ? header.config : "Default";
    g_pGameProjectName = header.project;
    if (header.displayName != nullptr) g_pGameDisplayName = header.displayName;
    return true;
}

bool Header_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    ZubHeaderInfo header;
    if (!Header_Read(payload, length, base, header)) return false;
    ApplyCommon(header, payload);
    std::memcpy(Game_GUID, header.guid, sizeof Game_GUID);
    room_maxid = static_cast<int>(header.lastInstanceId);
    room_maxtileid = static_cast<int>(header.lastTileId);
    LogBuild(header);
    g_MD5CRC = header.crc;
    std::memcpy(g_MD5, header.md5, sizeof g_MD5);
    g_WadDateTime = header.buildTime;
    g_RoomOrder = header.roomOrder;
    if (header.hasSpeed) {
        g_WadGameSpeed = header.gameSpeed;
        g_GameTimer.SetFrameRate(header.gameSpeed);
    }
    return true;
}

bool STRG_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    return TextList("string table", payload, length, base, g_ZubStringCount, g_ppZubString);
}

bool GLOB_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    return CodeList("script-file list", payload, length, base, g_numGlobalScripts, g_pGlobalScripts);
}

bool HXEN_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    return CodeList("game-end list", payload, length, base, g_numGameEndScripts, g_pGameEndScripts);
}

bool FEAT_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    return TextList("feature list", payload, length, base, g_numFeatureFlags, g_ppFeatureFlags);
}

bool TPAG_Load(const uint8_t* payload, uint32_t length, const uint8_t*) {
    g_pTexturePageChunk = payload;
    g_TexturePageChunkLength = length;
    return true;
}

bool Texture_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    PayloadReader in(payload, length, base);
    const uint32_t count = in.Count();
    if (!in.ok || !MakeTextures(in, count)) return Damaged("texture records");
    return RemapPageEntries() || Damaged("texture page entries");
}

bool IsFeatureEnabled(const char* name) {
    for (int i = 0; i < g_numFeatureFlags; ++i)
        if (g_ppFeatureFlags[i] != nullptr && std::strcmp(g_ppFeatureFlags[i], name) == 0) return true;
    return false;
}

void FINALIZE_Runner_Form() {
    delete g_pGameINI;
    g_pGameINI = nullptr;
    free(g_pGameININame);
    free(g_pGameFileName);
    g_pGameININame = g_pGameFileName = nullptr;
    MemoryManager::Free(g_pGameFileBuffer, false);
    g_pGameFileBuffer = nullptr;
    g_GameFileLength = g_GameFileSize = 0;
    Wad_SetBounds(nullptr, 0);
    MemoryManager::Free(g_pDebugFile, false);
    g_pDebugFile = nullptr;
    g_DebugFileSize = 0;
    DebugInfo_Clear();
    MemoryManager::Free(g_ppZubString, false);
    MemoryManager::Free(g_ppFeatureFlags, false);
    MemoryManager::Free(g_ZubTextures, false);
    g_ppZubString = g_ppFeatureFlags = nullptr;
    g_ZubTextures = nullptr;
    g_ZubStringCount = g_numFeatureFlags = g_NumZubTextures = 0;
    g_numGlobalScripts = g_numGameEndScripts = 0;
    g_pGlobalScripts = g_pGameEndScripts = nullptr;
    g_pTexturePageChunk = nullptr;
    g_TexturePageChunkLength = 0;
    g_pZubHeader = nullptr;
    g_RoomOrder.clear();
}
