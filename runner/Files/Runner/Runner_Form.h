// Game data loader state, the header chunk and the small chunks read by the
// loader itself (GLOB, HXEN, FEAT, TPAG, TXTR).
#pragma once

#include <cstdint>
#include <vector>

class IniFile;

// The game data file in use (full path) and its copy in memory.
extern char* g_pGameFileName;
extern uint8_t* g_pGameFileBuffer;
extern uint64_t g_GameFileLength;
extern uint64_t g_GameFileSize;  // length + 128
// options.ini beside the game data file (null when absent) and its path.
extern IniFile* g_pGameINI;
extern char* g_pGameININame;
// The optional debug file.
extern uint8_t* g_pDebugFile;
extern int g_DebugFileSize;

// Format version of the game data file (header byte 1).
extern int g_wadVersion;
// Header byte 0: 0 when the debugger may attach.
extern int g_DebugBuild;
// Header payload of the file in use.
extern const uint8_t* g_pZubHeader;
// Function classification mask of the header; all bits set for files
// older than version 12.
extern uint64_t g_FunctionClassifications;
// The file carries a code chunk.
extern bool g_fCompiledToVM;
// The game's code is compiled ahead of time.
extern bool g_fZubC;

// Header fields.
extern uint8_t Game_GUID[16];
extern int room_maxtileid;
extern int g_InitialScreenSizeX;
extern int g_InitialScreenSizeY;
extern uint32_t g_InitialScreenFlags;
extern bool g_IsRunningFromIDE;
extern bool g_TransparentBackground;
extern uint32_t g_MD5CRC;
extern uint8_t g_MD5[16];
extern uint64_t g_WadDateTime;
extern uint32_t g_SteamAppId;
extern uint32_t g_DebuggerServerPort;
extern float g_WadGameSpeed;
// Room indices in the header's room order.
extern std::vector<int32_t> g_RoomOrder;

// String table (STRG): count texts, null for a damaged entry.
extern const char** g_ppZubString;
extern int g_ZubStringCount;
// Script-file bodies run at start (GLOB) and code run at game end (HXEN):
// code indices into g_KezFuncs.
extern int g_numGlobalScripts;
extern const int32_t* g_pGlobalScripts;
extern int g_numGameEndScripts;
extern const int32_t* g_pGameEndScripts;
// Feature names (FEAT); an entry with offset 0 is null.
extern int g_numFeatureFlags;
extern const char** g_ppFeatureFlags;
// The texture page entries (TPAG payload) and its length.
extern const uint8_t* g_pTexturePageChunk;
extern uint32_t g_TexturePageChunkLength;
// Texture ids made for the pages of TXTR, by page index.
extern int* g_ZubTextures;
extern int g_NumZubTextures;

// Header fields as read from a header payload.
struct ZubHeaderInfo {
    int debugOff = 0;
    int version = 0;
    const char* config = nullptr;
    const char* project = nullptr;
    const char* displayName = nullptr;
    uint32_t lastInstanceId = 0;
    uint32_t lastTileId = 0;
    int32_t gameId = 0;
    uint8_t guid[16] = {};
    bool hasWindow = false;  // version 8 and above
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t flags = 0;
    uint32_t crc = 0;
    uint8_t md5[16] = {};
    uint64_t buildTime = 0;
    uint64_t classifications = ~0ull;
    uint32_t steamAppId = 0;
    uint32_t debuggerPort = 0;
    std::vector<int32_t> roomOrder;
    bool hasSpeed = false;  // version 14 and above
    float gameSpeed = 0;
};

// Decodes a header payload field by field. False, with the reason on the
// debug console, for version 5 or lower (read no further) or for a field
// that lies outside the payload or the file.
bool Header_Read(const uint8_t* payload, uint32_t length, const uint8_t* base, ZubHeaderInfo& header);
// First pass: version, identity, window and flags.
bool Header_Prepass(const uint8_t* payload, uint32_t length, const uint8_t* base);
// Second pass: the whole header, the room order and the game speed.
bool Header_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);

bool STRG_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
bool GLOB_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
bool HXEN_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
bool FEAT_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
bool TPAG_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
// Makes the texture pages and points the page entries at their ids.
bool Texture_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);

// True when FEAT names a feature exactly so.
bool IsFeatureEnabled(const char* name);

// Forgets everything read from the file in use and frees the loader's blocks.
void FINALIZE_Runner_Form();
