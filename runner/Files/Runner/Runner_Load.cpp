#include "Files/Runner/Runner_Load.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "Files/Background/Background_Main.h"
#include "Files/Base/IniFile.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Load.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/IO/IO_GamepadSource.h"
#include "Files/IO/LoadSave.h"
#include "Files/Object/Object_Main.h"
#include "Files/Option/Option_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Runner/Runner_Register.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sound/Sound_Audio.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Paths.h"
#include "Platform/Platform_View.h"
#include "Platform/Timing.h"

// Defined by the compiled game; programs without it run with no code table.
int InitLLVM(SLLVMVars* vars) __attribute__((weak));

int g_MajorVersion = 0;
int g_MinorVersion = 0;
int g_BuildVersion = 0;

namespace {

constexpr uint64_t BUFFER_SLACK = 128;
constexpr const char* DEFAULT_GAME_FILE = "game.ios";
constexpr uint32_t FLAG_STEAM_WORKSHOP = 0x1000;

std::filesystem::path InstallFolder() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

char* Copy(std::string_view text) {
    auto* copy = static_cast<char*>(malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// The path with everything after its last '/' (or '\\') replaced; empty when
// it has neither.
std::string Beside(const std::string& path, const char* name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/" + name;
}

// The path with everything from its last '.' replaced; empty without a '.'.
std::string WithExtension(const std::string& path, const char* extension) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot) + extension;
}

// Reads a companion file whose absence is normal: a missing file is no error.
void* ReadOptionalFile(const std::string& path, int* size) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return nullptr;
    return LoadSave::_ReadFile(path.c_str(), size);
}

void LoadOptionsIni(const std::string& gamePath) {
    delete g_pGameINI;
    g_pGameINI = nullptr;
    free(g_pGameININame);
    g_pGameININame = nullptr;
    const std::string path = Beside(gamePath, "options.ini");
    if (path.empty()) {
        Platform_Setup(nullptr);
        return;
    }
    g_pGameININame = Copy(path);
    int size = 0;
    char* text = static_cast<char*>(ReadOptionalFile(path, &size));
    if (text != nullptr) {
        g_pGameINI = new IniFile();
        g_pGameINI->SetText(text);
        MemoryManager::Free(text, false);
    }
    LoadSave::SetUp(g_pGameINI != nullptr ? g_pGameININame : nullptr);
    Platform_Setup(g_pGameINI);
}

void LoadDebugFile(const std::string& gamePath) {
    MemoryManager::Free(g_pDebugFile, false);
    g_pDebugFile = nullptr;
    g_DebugFileSize = 0;
    const std::string path = WithExtension(gamePath, ".zubdebug");
    if (path.empty()) return;
    int size = 0;
    g_pDebugFile = static_cast<uint8_t*>(ReadOptionalFile(path, &size));
    if (g_pDebugFile == nullptr) return;
    g_DebugFileSize = size;
    LoadDebugInfo(g_pDebugFile, size);
}

bool ReadWholeFile(const char* path) {
    const int64_t started = Timing_Time();
    MemoryManager::Free(g_pGameFileBuffer, false);
    int size = 0;
    g_pGameFileBuffer = static_cast<uint8_t*>(LoadSave::_ReadFile(path, &size));
    if (g_pGameFileBuffer == nullptr) {
        dbg_csol.Output("FAILED to load File %s\n", path);
        g_GameFileLength = g_GameFileSize = 0;
        return false;
    }
    dbg_csol.Output("Loaded File %s(%d)\n", path, size);
    rel_csol.Output("Game file: %s\n", path);
    g_GameFileLength = static_cast<uint64_t>(size);
    g_GameFileSize = g_GameFileLength + BUFFER_SLACK;
    Wad_SetBounds(g_pGameFileBuffer, g_GameFileLength);
    dbg_csol.Output("Reading File %s took %d ms\n", path, static_cast<int>((Timing_Time() - started) / 1000));
    return true;
}

void Platform_SetupM(IniFile& ini) {
    g_MajorVersion = ini.ReadInt("Mac", "MajorVersion", g_MajorVersion);
    g_MinorVersion = ini.ReadInt("Mac", "MinorVersion", g_MinorVersion);
    g_BuildVersion = ini.ReadInt("Mac", "BuildVersion", g_BuildVersion);
}

// Runs "PreGraphicsInitialisation" of the first library of a "|" list that
// is a plain file name present in the install folder.
void CallPreGraphicsInit(const std::string& files, const std::string& argument) {
    size_t start = 0;
    while (start <= files.size()) {
        size_t end = files.find('|', start);
        if (end == std::string::npos) end = files.size();
        const std::string name = files.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
        const std::filesystem::path library = InstallFolder() / name;
        if (!std::filesystem::is_regular_file(library)) continue;
        void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            dbg_csol.Output("dlopen(%s) failed\n", library.c_str());
            return;
        }
        using InitFunction = void (*)(const char*);
        auto function = reinterpret_cast<InitFunction>(dlsym(module, "PreGraphicsInitialisation"));
        if (function != nullptr) function(argument.c_str());
        return;
    }
    dbg_csol.Output("Failed to initialized extension, tried files: %s.\n", files.c_str());
}

void PreGraphicsInit(IniFile& ini) {
    std::vector<std::pair<int32_t, const std::string*>> sections;
    for (const auto& [name, section] : ini.Sections()) sections.emplace_back(section.id, &name);
    std::sort(sections.begin(), sections.end());
    for (const auto& [id, name] : sections) {
        const IniFile::Key* file = ini.GetKey(name->c_str(), "PreGraphicsInitFile");
        if (file == nullptr) continue;
        const IniFile::Key* argument = ini.GetKey(name->c_str(), "PreGraphicsInitArg");
        CallPreGraphicsInit(file->value, argument != nullptr ? argument->value : std::string());
    }
}

// The file in memory, or the data given.
void ChooseData(uint8_t*& data, uint64_t& length) {
    if (data != nullptr) return;
    data = g_pGameFileBuffer;
    length = g_GameFileLength;
}

// The registry is filled once per process, before any code chunk is read.
void RegisterBuiltins() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    dbg_csol.Output("InitKezFunctions\n");
    InitKezFunctions();
}

bool IsHeaderTag(const char* tag) {
    const std::string_view name(tag, 4);
    return name == "GEN7" || name == "GEN8" || name == "GENL";
}

bool PrepassChunk(const WadChunk& chunk, const uint8_t* base) {
    const std::string_view tag(chunk.tag, 4);
    if (IsHeaderTag(chunk.tag)) {
        dbg_csol.Output("Get Header Information\n");
        if (!Header_Prepass(chunk.payload, chunk.length, base)) return false;
        if ((g_InitialScreenFlags & FLAG_STEAM_WORKSHOP) != 0) g_SteamWorkshop = true;
        RegisterBuiltins();
        return true;
    }
    if (tag == "CODE") {
        dbg_csol.Output("Code_Load()\n");
        g_fCompiledToVM = true;
        return true;
    }
    if (tag == "EXTN") {
        dbg_csol.Output("Extension_Load()\n");
        if (!Extension_Load(chunk.payload, chunk.length, base)) return false;
        Extension_PrePrepare();
        return true;
    }
    if (tag == "STRG") {
        dbg_csol.Output("ID_STRG\n");
        return STRG_Load(chunk.payload, chunk.length, base);
    }
    if (tag == "VARI") {
        dbg_csol.Output("VARI_Load()\n");
        return VARI_Load(chunk.payload, chunk.length, base);
    }
    return true;
}

bool PrepareStep(const char* announce, bool (*step)(), const char* failure) {
    dbg_csol.Output("%s", announce);
    if (step()) return true;
    dbg_csol.Output("%s\n", failure);
    fprintf(stderr, "%s\n", failure);
    return false;
}

}  // namespace

std::string Runner_GameFilePath(const char* argument) {
    if (argument == nullptr || argument[0] == '\0') return (InstallFolder() / DEFAULT_GAME_FILE).string();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
    return error ? std::string(argument) : absolute.lexically_normal().string();
}

bool Runner_ReadGameFile(const char* path) {
    free(g_pGameFileName);
    g_pGameFileName = Copy(path);
    SetWorkingDirectory(path);
    LoadOptionsIni(path);
    LoadDebugFile(path);
    return ReadWholeFile(path);
}

bool RunnerLoadGame() {
    static SLLVMVars vars{};
    if (InitLLVM != nullptr) {
        InitLLVM(&vars);
        g_pLLVMVars = &vars;
    }
    const std::string path = Runner_GameFilePath(g_pGameName);
    if (Runner_ReadGameFile(path.c_str())) return true;
    dbg_csol.Output("Unable to find game!!: %s\n", path.c_str());
    fprintf(stderr, "Unable to find game!!: %s\n", path.c_str());
    std::exit(1);
}

void Platform_Setup(IniFile* ini) {
    if (ini == nullptr) return;
    Platform_SetupM(*ini);
    PreGraphicsInit(*ini);
    if (ini->ReadInt("Mac", "Debug", 0) != 0) {
        DebugMode = true;
        GraphicsPerf::ms_DisplayFlags = 0x40000002;
    }
    if (ini->ReadInt("Mac", "Trace", 0) != 0) g_fVMTrace = true;
}

bool GetResolution(uint8_t* data, uint64_t length) {
    ChooseData(data, length);
    if (data == nullptr) return false;
    Wad_SetBounds(data, length);
    const WadView file{data, length};
    uint64_t offset = 8;
    WadChunk chunk;
    bool sawHeader = false;
    for (;;) {
        const WadStep step = Wad_NextChunk(file, offset, chunk);
        if (step == WadStep::Damaged) return false;
        if (step == WadStep::End) break;
        if (chunk.length != 0 && !PrepassChunk(chunk, data)) return false;
        sawHeader = sawHeader || IsHeaderTag(chunk.tag);
    }
    // An empty or header-less file is no game.
    if (!sawHeader) dbg_csol.Output("Damaged game data: the file has no header chunk\n");
    return sawHeader;
}

bool InitGraphics() {
    dbg_csol.Output("GR_D3D_Init()\n");
    if (!GR_D3D_Init(g_pGLView, g_InitialScreenSizeX, g_InitialScreenSizeY, static_cast<int>(g_InitialScreenFlags)))
        return false;
    dbg_csol.Output("Tileset_InitTextures()\n");
    Tileset_InitTextures();
    dbg_csol.Output("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    Graphics::EndInit();
    return true;
}

bool RunnerLoadWad() {
    dbg_csol.Output("LoadGameData()\n");
    return LoadGameData(g_pGameFileBuffer, g_GameFileLength);
}

void Game_Prepare() {
    Draw_Color = g_InitialDrawColor;
    g_GameTimer.SetFrameRate(g_WadGameSpeed);
    Score = 0;
    Lives = -1;
    Cursor_Sprite = -1;
    Transition_Kind = 0;
}

bool PrepareGame() {
    dbg_csol.Output("Audio_Init()\n");
    Audio_Init();
    GamepadInitM();
    dbg_csol.Output("Game_Prepare()\n");
    Game_Prepare();
    if (!PrepareStep("Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts.")) return false;
    if (!PrepareStep("TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."))
        return false;
    if (!PrepareStep("Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects.")) return false;
    dbg_csol.Output("Room_Prepare() \n");
    Room_Prepare();
    g_States.SaveStates();
    dbg_csol.Output("Finished PrepareGame() \n");
    return true;
}
