#include "Files/Runner/Runner_Main.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Files/Background/Background_Main.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Global.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_GC.h"
#include "Files/Function/Function_Array.h"
#include "Files/Function/Function_File_IO.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Graphics/Graphics_VertexFormats.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Time.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/RomDisk.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Networking/Networking_Server.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Option/Option_Main.h"
#include "Files/Path/Motion_Grid.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Score.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Run/Run_Thread.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Sound/Sound_Audio.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/Support_Hash.h"
#include "Files/Support/Support_Various.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Platform/JobManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Window.h"
#include "Platform/Timing.h"

bool DebugMode = false;
bool ExtDisabled = false;
bool g_IO_Record = false;
bool g_IO_Playback = false;
bool g_fVMUse = true;
bool g_fNoAudio = false;
uint32_t GraphicsPerf::ms_DisplayFlags = 0;
uint32_t GraphicsPerf::ms_MinimisedFlags = 0;

bool g_fVMTrace = false;
bool g_fVMDebug = false;
bool g_fCreateMiniDump = false;
bool g_fFullMiniDump = false;
bool g_OutputDebugOutput = false;
bool g_SoftwareVertexProcessing = false;
bool g_bManualClear = false;
bool g_IntelHWMode = false;
bool g_DebugNetworkOutput = false;
bool g_bVanillaGFX = false;
bool g_ConsoleOutput = false;
bool g_DebugConsoleOutput = false;
bool g_fHeadless = false;
bool g_fVerboseOutput = true;
bool g_fExitAfterFirstRoomCreationCode = false;
bool g_fDisableWindow = false;
bool g_OverrideSleepMargin = false;
bool g_OverrideVBmethod = false;
bool g_UseSingleDynamicVB = true;
bool g_UseDrawPrimitiveUP = false;
bool g_CompressTextures = false;
bool g_ManualVSync = false;
bool g_NoDirectInput = false;
bool g_RunTest = false;
bool g_fDoSteamRestart = true;
int g_WallpaperDisplayMode = 0;
int g_Monitor = -1;
int g_ProfileDumpInterval = 0;

char* g_pGameName = nullptr;
char* g_pMiniDumpDirectory = nullptr;
char* g_pExitGame_CMD = nullptr;
char* g_pExitDir_CMD = nullptr;
char* g_pZubDebugPath = nullptr;
char* g_pIO_RecordFileName = nullptr;
char* g_ConsoleOutputFileName = nullptr;
char* g_DebugConsoleOutputFileName = nullptr;
char* g_ProfileDumpFileName = nullptr;

int g_nArgC = 0;
char* g_pArgV[MAX_COMMAND_ARGS] = {};
char g_CmdBuffer[MAX_COMMAND_TOKEN + 1] = {};

bool g_bGetResolution = true;
bool g_DebugMode = true;
int64_t g_StartTime = 0;
bool g_fGameLoaded = false;
bool g_fGameRefused = false;

const char* g_pExitGame = nullptr;
char* g_pCommandLine = nullptr;
bool g_ReStart = false;

tagIConsole* g_pInitConsole = &g_dummyConsole;

namespace {

constexpr size_t kRestartCommandSize = 4096;
const char* const kAsteriskRow = "***************************************";

// ---- tokens ----------------------------------------------------------------

// Separators: every byte below 33 read as a signed 8-bit value.
bool IsSeparator(char c) { return static_cast<signed char>(c) < 33; }

void AppendArgument(const char* token) {
    if (g_nArgC >= MAX_COMMAND_ARGS) return;
    g_pArgV[g_nArgC++] = ZubStrDup(token);
}

void ClearArguments() {
    for (int i = 0; i < g_nArgC; ++i) {
        ZubFree(g_pArgV[i]);
        g_pArgV[i] = nullptr;
    }
    g_nArgC = 0;
}

// Reads the next token and replaces *target with a heap copy of it.
int ReadValue(int position, const char* commandLine, char** target) {
    position = GetNextCmd(position, commandLine);
    ZubFree(*target);
    *target = ZubStrDup(g_CmdBuffer);
    return position;
}

int ReadInteger(int position, const char* commandLine, int* target) {
    position = GetNextCmd(position, commandLine);
    *target = atoi(g_CmdBuffer);
    return position;
}

// ---- switches --------------------------------------------------------------

using SwitchAction = int (*)(int position, const char* commandLine);

struct CommandSwitch {
    const char* name;
    SwitchAction action;
    const char* values;  // what follows the switch, as the usage shows it ("" for none)
    const char* help;
};

int SwitchDebug(int position, const char*) {
    if (g_pGameName != nullptr) return position;
    DebugMode = true;
    GraphicsPerf::ms_DisplayFlags = 0x40000002;
    GraphicsPerf::ms_MinimisedFlags = 0x40000002;
    return position;
}

int SwitchHeadless(int position, const char*) {
    // Offscreen and silent; the collector stays on.
    g_fHeadless = true;
    g_fExitAfterFirstRoomCreationCode = true;
    g_fNoErrorWindow = true;
    g_fDisableWindow = true;
    g_fNoAudio = true;
    g_fCreateMiniDump = true;
    g_fFullMiniDump = false;
    return position;
}

int SwitchMonitor(int position, const char* commandLine) {
    position = GetNextCmd(position, commandLine);
    if (strcmp(g_CmdBuffer, "span") == 0) {
        g_WallpaperDisplayMode = 2;
    } else if (strcmp(g_CmdBuffer, "main") == 0) {
        g_WallpaperDisplayMode = 0;
    } else {
        g_WallpaperDisplayMode = 1;
        g_Monitor = atoi(g_CmdBuffer);
    }
    return position;
}

int SwitchProfileDump(int position, const char* commandLine) {
    position = ReadValue(position, commandLine, &g_ProfileDumpFileName);
    return ReadInteger(position, commandLine, &g_ProfileDumpInterval);
}

int SwitchDebugOutput(int position, const char* commandLine) {
    g_pInitConsole = &dbg_csol;
    g_DebugConsoleOutput = true;
    return ReadValue(position, commandLine, &g_DebugConsoleOutputFileName);
}

#define FLAG_SWITCH(text, help, ...) {text, [](int p, const char*) { __VA_ARGS__; return p; }, "", help}
#define VALUE_SWITCH(text, target, values, help, ...) \
    {text, [](int p, const char* c) { __VA_ARGS__; return ReadValue(p, c, &target); }, values, help}

const CommandSwitch kSwitches[] = {
    {"-debug", SwitchDebug, "", "debug overlay on (unless -game came first)"},
    FLAG_SWITCH("-trace", "trace script calls", g_fVMTrace = true),
    FLAG_SWITCH("-vmtrace", "trace the script machine", g_fVMDebug = true),
    FLAG_SWITCH("-ext", "load no native extensions", ExtDisabled = true),
    FLAG_SWITCH("-noerrors", "show no error window for script errors", option_displayerrors = 0),
    FLAG_SWITCH("-oldexec", "run scripts without the script machine", g_fVMUse = false),
    FLAG_SWITCH("-noaudio", "no sound", g_fNoAudio = true),
    FLAG_SWITCH("-inawindow", "start in a window, not full screen", g_fInAWindow = true),
    FLAG_SWITCH("-minidump", "write a crash dump on a fatal error", g_fCreateMiniDump = true; g_fFullMiniDump = false),
    FLAG_SWITCH("-fullminidump", "write a full crash dump on a fatal error",
                g_fCreateMiniDump = true; g_fFullMiniDump = true),
    FLAG_SWITCH("-outputdebugstring", "copy console output to the system log", g_OutputDebugOutput = true),
    VALUE_SWITCH("-minidumpdir", g_pMiniDumpDirectory, "<folder>", "where crash dumps go"),
    VALUE_SWITCH("-game", g_pGameName, "<file.ios>", "the game data file to run"),
    VALUE_SWITCH("-exit", g_pExitGame_CMD, "<file.ios>", "the game to run when this one ends"),
    VALUE_SWITCH("-dir", g_pExitDir_CMD, "<folder>", "the folder of the -exit game"),
    VALUE_SWITCH("-zubdebugpath", g_pZubDebugPath, "<file>", "the script debug information file"),
    VALUE_SWITCH("-record", g_pIO_RecordFileName, "<file>", "record input to the file", g_IO_Record = true),
    VALUE_SWITCH("-playback", g_pIO_RecordFileName, "<file>", "play recorded input back from the file",
                 g_IO_Playback = true),
    FLAG_SWITCH("-steam", "Steam Workshop mode", g_SteamWorkshop = true),
    FLAG_SWITCH("-software", "software vertex processing", g_SoftwareVertexProcessing = true),
    FLAG_SWITCH("-intel", "clear the screen by hand (for some Intel drivers)", g_bManualClear = true;
                g_IntelHWMode = true),
    FLAG_SWITCH("-audiodebug", "audio debug overlay", GraphicsPerf::ms_DisplayFlags |= 0x40000010),
    FLAG_SWITCH("-networkdebug", "network debug output", g_DebugNetworkOutput = true),
    FLAG_SWITCH("-vanillaGFX", "plain graphics paths only", g_bVanillaGFX = true),
    VALUE_SWITCH("-output", g_ConsoleOutputFileName, "<file>", "also append the console to the file",
                 g_ConsoleOutput = true),
    {"-debugoutput", SwitchDebugOutput, "<file>", "append the detailed (debug) console to the file"},
    FLAG_SWITCH("-verbose", "print the detailed (debug) console as well", g_fVerboseOutput = true),
    {"-headless", SwitchHeadless, "", "no window and no sound: draw offscreen"},
    {"-profiledump", SwitchProfileDump, "<file> <frames>", "write profile data to the file every so many frames"},
    {"-sleepmargin",
     [](int p, const char* c) {
         g_OverrideSleepMargin = true;
         return ReadInteger(p, c, &g_SleepMargin);
     },
     "<ms>", "how long before a frame is due the runner stops sleeping"},
    FLAG_SWITCH("-multivb", "one vertex buffer per batch", g_OverrideVBmethod = true; g_UseSingleDynamicVB = false),
    FLAG_SWITCH("-novb", "draw without vertex buffers", g_OverrideVBmethod = true; g_UseDrawPrimitiveUP = true),
    FLAG_SWITCH("-compresstextures", "compress textures on upload", g_CompressTextures = true),
    FLAG_SWITCH("-manualvsync", "pace frames by hand instead of by vertical sync", g_ManualVSync = true),
    FLAG_SWITCH("-nodirectinput", "no direct gamepad input", g_NoDirectInput = true),
    FLAG_SWITCH("-runTest", "run the game's test mode", g_RunTest = true),
    FLAG_SWITCH("-nosteamrestart", "do not restart through Steam", g_fDoSteamRestart = false),
    FLAG_SWITCH("-wallpaper", "run as a desktop wallpaper", g_fDoWallpaper = true),
    FLAG_SWITCH("-jsonErrors", "report script errors as JSON", g_fJSONErrors = true),
    {"-monitor", SwitchMonitor, "<n>|main|span", "the monitor a wallpaper runs on"},
};

#undef FLAG_SWITCH
#undef VALUE_SWITCH

// How many tokens follow the switch: one per <value> in its value text.
int ValueCount(const CommandSwitch& entry) {
    int count = 0;
    for (const char* c = entry.values; *c != '\0'; ++c) count += *c == '<';
    return count;
}

const CommandSwitch* FindSwitch(const char* token) {
    for (const CommandSwitch& entry : kSwitches)
        if (strcmp(entry.name, token) == 0) return &entry;
    return nullptr;
}

bool IsUsageRequest(const char* token) {
    return strcmp(token, "-h") == 0 || strcmp(token, "--help") == 0 || strcmp(token, "-help") == 0;
}

void ResetCommandLineSettings() {
    DebugMode = false;
    ExtDisabled = false;
    g_IO_Record = false;
    g_IO_Playback = false;
    g_fVMUse = true;
    g_fNoAudio = false;
    g_fInAWindow = false;
    GraphicsPerf::ms_DisplayFlags = 0;
}

void PrintBanner() {
    dbg_csol.Output("\n%s\n", kAsteriskRow);
    dbg_csol.Output(" *     Molvane v%d.%d.%d.%d    *\n", MOLVANE_VERSION_MAJOR, MOLVANE_VERSION_MINOR,
                    MOLVANE_VERSION_RELEASE, MOLVANE_VERSION_BUILD);
    dbg_csol.Output("%s\n", kAsteriskRow);
}

// ---- start-up passes ---------------------------------------------------------

// Set and integer value of an environment variable.
bool EnvironmentInteger(const char* name, int* value) {
    const char* text = getenv(name);
    if (text == nullptr) return false;
    *value = atoi(text);
    return true;
}

void ApplyWindowEnvironment() {
    int width = 0;
    int height = 0;
    if (EnvironmentInteger("MOLVANE_INITIAL_WINDOW_WIDTH", &width) &&
        EnvironmentInteger("MOLVANE_INITIAL_WINDOW_HEIGHT", &height)) {
        g_InitialScreenSizeX = width;
        g_InitialScreenSizeY = height;
        unsetenv("MOLVANE_INITIAL_WINDOW_WIDTH");
        unsetenv("MOLVANE_INITIAL_WINDOW_HEIGHT");
    }
    int borderless = 0;
    if (EnvironmentInteger("MOLVANE_INITIAL_WINDOW_FS_BORDERLESS", &borderless))
        wind_fullscreen_borderless = borderless != 0;
    int fullscreen = 0;
    if (EnvironmentInteger("MOLVANE_INITIAL_WINDOW_FS", &fullscreen)) {
        if (fullscreen != 0 && !wind_fullscreen_borderless)
            dbg_csol.Output(
                "WARNING: Attempting to restore non-borderless fullscreen after game_change(), this probably "
                "won't work.\n");
        wind_fullscreen = fullscreen != 0;
        g_InitialScreenFlags = wind_fullscreen ? (g_InitialScreenFlags | 1u) : (g_InitialScreenFlags & ~1u);
    }
    unsetenv("MOLVANE_INITIAL_WINDOW_FS");
    unsetenv("MOLVANE_INITIAL_WINDOW_FS_BORDERLESS");
}

void FirstPass() {
    SetMainThread();
    init_csol.Output("Create Error Form\n");
    Code_Error::Create();
    if (g_pJobMan == nullptr) {
        g_pJobMan = new JobManager();
        g_pJobMan->Init();
    }
    if (g_pTexLoadMan == nullptr) {
        g_pTexLoadMan = new TextureLoadManager();
        g_pTexLoadMan->Init();
    }
    MemoryManager::Init();
    g_pInitConsole = &dbg_csol;
    CREATE_RVALUE_MUTEX();
    g_fGameLoaded = RunnerLoadGame();
    g_StartTime = static_cast<int64_t>(time(nullptr));
    init_csol.Output("Get Resolution\n");
    if (!GetResolution(g_pGameFileBuffer, g_GameFileLength)) {
        // A refused version or damaged layout never starts half a game.
        dbg_csol.Output("Unable to read the game data file: its version or layout is not supported\n");
        fprintf(stderr, "Unable to read the game data file: its version or layout is not supported\n");
        std::exit(1);
    }
    ApplyWindowEnvironment();
    init_csol.Output("Create Window\n");
    g_bGetResolution = false;
}

void SecondPass() {
    init_csol.Output("Init Graphics\n");
    if (!InitGraphics()) return;
    init_csol.Output("IO Init\n");
    IO_Init();
    init_csol.Output("Process Messages\n");
    ProcessMessages();
    init_csol.Output("Splash!\n");
    DrawSplash();
    init_csol.Output("Start Frame\n");
    init_csol.Output("Part Create Textures\n");
    init_csol.Output("Debug Init Remote Interface\n");
    init_csol.Output("VM Init\n");
    if (g_fDoWallpaper) init_csol.Output("Wallpaper Network\n");
    init_csol.Output("Create Load Form\n");
    init_csol.Output("Do The Work\n");
    DoTheWork();
    if (g_totalSpineErrors > 0)
        ZubError("Spine Errors Detected: %d errors found - last error:\n%s\n see console output for further errors",
                 g_totalSpineErrors, g_lastSpineError);
}

// ---- shutdown ----------------------------------------------------------------

void FinaliseModules() {
    QuitZarnFunctions();
    QuitNetworkingFunctions();
    FINALIZE_Score();
    FINALIZE_Code_Constant();
    FINALIZE_Code_Function();
    FINALIZE_Code_Variable();
    FINALIZE_Room_Main();
    Path_Quit();
    FINALIZE_Motion_Grid();
    TimeLine_Quit();
    FINALIZE_Instance_Class();
    FINALIZE_Object_Lists();
    FINALIZE_Function_File();
    FINALIZE_Support_File();
    FINALIZE_VertexFormats();
    FINALIZE_Tileset();
    FINALIZE_Variable_Main();
    FINALIZE_Time_Main();
    FINALIZE_Runner_Form();
}

void ReleaseEverything() {
    FreeAllDataStructures();
    FreeAllBuffers();
    FreeAllObjects();
    DoFullGC();
    FINALIZE_Object_Main();
    DoFullGC();
    ResetGC();
}

// A new restart command line: -game "<game>", then -exit "<exit>" when given.
char* RestartCommandLine(const char* game, const char* exitGame) {
    char* line = static_cast<char*>(MemoryManager::Alloc(kRestartCommandSize, __FILE__, __LINE__, true));
    if (exitGame != nullptr)
        snprintf(line, kRestartCommandSize, "-game \"%s\" -exit \"%s\"", game, exitGame);
    else
        snprintf(line, kRestartCommandSize, "-game \"%s\"", game);
    return line;
}

void ReplaceCommandLine(char* line) {
    ZubFree(g_pCommandLine);
    g_pCommandLine = line;
    g_ReStart = true;
}

}  // namespace

int GetNextCmd(int position, const char* commandLine) {
    g_CmdBuffer[0] = '\0';
    if (commandLine == nullptr) return position;
    while (commandLine[position] != '\0' && IsSeparator(commandLine[position])) ++position;
    if (commandLine[position] == '\0') return position;
    int length = 0;
    bool quoted = false;
    for (; commandLine[position] != '\0'; ++position) {
        const char c = commandLine[position];
        if (!quoted && IsSeparator(c)) break;
        if (c == '"')
            quoted = !quoted;
        else if (length < MAX_COMMAND_TOKEN)
            g_CmdBuffer[length++] = c;
    }
    g_CmdBuffer[length] = '\0';
    AppendArgument(g_CmdBuffer);
    return position;
}

void ProcessCommandLine(const char* commandLine) {
    PrintBanner();
    ResetCommandLineSettings();
    if (commandLine == nullptr) return;
    ClearArguments();
    int position = 0;
    while (commandLine[position] != '\0') {
        position = GetNextCmd(position, commandLine);
        if (const CommandSwitch* entry = FindSwitch(g_CmdBuffer)) position = entry->action(position, commandLine);
    }
}

void AddLaunchParameters() {
    const char* parameters = getenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS");
    if (parameters == nullptr) return;
    dbg_csol.Output("Found environment launch params:%s\n", parameters);
    for (int position = 0; parameters[position] != '\0';) position = GetNextCmd(position, parameters);
    unsetenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS");
}

bool UsageRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (IsUsageRequest(argv[i])) return true;
    return false;
}

void PrintUsage(FILE* out, const char* program) {
    fprintf(out, "Usage: %s [switches] [game arguments]\n", program);
    fprintf(out, "Runs a game data file (game.ios beside the runner unless -game names one).\n");
    fprintf(out, "  %-34s %s\n", "-h, --help", "print this text and exit");
    for (const CommandSwitch& entry : kSwitches) {
        const std::string name = std::string(entry.name) + (entry.values[0] != '\0' ? " " : "") + entry.values;
        fprintf(out, "  %-34s %s\n", name.c_str(), entry.help);
    }
}

std::vector<std::string> UnknownSwitches(int argc, char** argv) {
    std::vector<std::string> unknown;
    for (int i = 1; i < argc; ++i) {
        // Plain words and negative numbers are game arguments.
        if (argv[i][0] != '-' || argv[i][1] == '\0' || isdigit(static_cast<unsigned char>(argv[i][1]))) continue;
        if (const CommandSwitch* entry = FindSwitch(argv[i]))
            i += ValueCount(*entry);
        else
            unknown.emplace_back(argv[i]);
    }
    return unknown;
}

bool Init() {
    try {
        dbg_csol.Create(L"Debug output window", true);
        RomDisk::Init(g_RomDisk);
        Timing_Init();
        g_flagBitPattern = static_cast<uint32_t>(Timing_Time());
        InitFastCRC();
        INITIALIZE_Support_File();
        INITIALIZE_Code_Constant();
        INITIALIZE_Locale();
        INITIALIZE_Run_Global();
        INITIALIZE_Time_Main();
        INITIALIZE_Variable_BuiltIn();
        INITIALIZE_Score();
        InitLocalVariables();
        InitGlobalVariables();
        CCameraManager::SetupKezFunctions();
        ProcessMessages();
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
    return true;
}

void BeginToEnd() {
    try {
        if (g_bGetResolution)
            FirstPass();
        else
            SecondPass();
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
}

bool DoTheWork() {
    srand(static_cast<unsigned>(time(nullptr)));
    InitFastCRC();
    if (!RunnerLoadWad()) {
        dbg_csol.Output("Failed to load the game\n");
        fprintf(stderr, "Failed to load the game\n");
        g_fGameRefused = true;
        return false;
    }
    init_csol.Output("Variable_Global_Init()\n");
    Variable_Global_Init();
    init_csol.Output("PrepareGame()\n");
    if (!PrepareGame()) {
        g_fGameRefused = true;
        return false;
    }
    init_csol.Output("Run_Start\n");
    Run_Start();
    Audio_EngineReportStatus();
    return true;
}

void DrawSplash() {
    // No renderer on this platform yet: there is no logo to draw.
}

void EndOfGame() {
    try {
        IO_Quit();
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
}

void Quit() {
    // A fatal error while shutting down ends the process through here again.
    static bool quitting = false;
    if (quitting) return;
    quitting = true;
    try {
        FinaliseModules();
        ReleaseEverything();
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
    quitting = false;
}

void RunGame() {
    if (g_pExecuteGame != nullptr) {
        char* line = RestartCommandLine(g_pExecuteGame, g_pExitGame);
        if (g_pExitGame != nullptr) printf("%s\n", line);
        ReplaceCommandLine(line);
        ZubStrFree(g_pExecuteGame);
        ZubStrFree(g_pExitGame);
        g_pExecuteGame = nullptr;
        g_pExitGame = nullptr;
    } else if (g_pExitGame_CMD != nullptr) {
        aborterror = 0;
        ReplaceCommandLine(RestartCommandLine(g_pExitGame_CMD, nullptr));
        ZubFree(g_pExitGame_CMD);
        g_pExitGame_CMD = nullptr;
    }
}

void SetDebugMode(bool on) {
    g_DebugMode = on;
    Setup_VertexBufferFunctions(on);
}

void INITIALIZE_Locale() {
    // Character classes as UTF-8 ("C.UTF-8" is the Linux name), numbers in
    // the C form, time formats from the environment.
    setlocale(LC_CTYPE, "C.UTF-8");
    setlocale(LC_NUMERIC, "C");
    setlocale(LC_TIME, "");
}

void MMErrorHandler(const char* message, bool) { ZubErrorC(message); }
