// Engine start-up and shutdown: the command line, module initialisation,
// the two start-up passes and the restart on another game.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Console.h"

// Engine version shown in the start-up banner.
constexpr int MOLVANE_VERSION_MAJOR = 2026;
constexpr int MOLVANE_VERSION_MINOR = 0;
constexpr int MOLVANE_VERSION_RELEASE = 0;
constexpr int MOLVANE_VERSION_BUILD = 32908;

// Settings reset by every command-line parse.
extern bool DebugMode;
extern bool ExtDisabled;
extern bool g_IO_Record;
extern bool g_IO_Playback;
extern bool g_fVMUse;
extern bool g_fNoAudio;

// Debug overlay flags set from the command line.
struct GraphicsPerf {
    static uint32_t ms_DisplayFlags;
    static uint32_t ms_MinimisedFlags;
};

// Settings a switch sets and no parse resets.
extern bool g_fVMTrace;
extern bool g_fVMDebug;
extern bool g_fCreateMiniDump;
extern bool g_fFullMiniDump;
extern bool g_OutputDebugOutput;
extern bool g_SteamWorkshop;  // defined with the misc built-ins
extern bool g_SoftwareVertexProcessing;
extern bool g_bManualClear;
extern bool g_IntelHWMode;
extern bool g_DebugNetworkOutput;
extern bool g_bVanillaGFX;
extern bool g_ConsoleOutput;
extern bool g_DebugConsoleOutput;
extern bool g_fHeadless;
// The debug console prints to standard output as well: on in the library,
// off in the runner application unless -verbose is given.
extern bool g_fVerboseOutput;
extern bool g_fExitAfterFirstRoomCreationCode;
extern bool g_fDisableWindow;
extern bool g_OverrideSleepMargin;
extern bool g_OverrideVBmethod;
extern bool g_UseSingleDynamicVB;
extern bool g_UseDrawPrimitiveUP;
extern bool g_CompressTextures;
extern bool g_ManualVSync;
extern bool g_NoDirectInput;
extern bool g_RunTest;
extern bool g_fDoSteamRestart;
extern int g_WallpaperDisplayMode;
extern int g_Monitor;
extern int g_ProfileDumpInterval;

// File and directory values: heap copies, null when not given.
extern char* g_pGameName;
extern char* g_pMiniDumpDirectory;
extern char* g_pExitGame_CMD;
extern char* g_pExitDir_CMD;
extern char* g_pZubDebugPath;
extern char* g_pIO_RecordFileName;
extern char* g_ConsoleOutputFileName;
extern char* g_DebugConsoleOutputFileName;
extern char* g_ProfileDumpFileName;

// Every token read from the command line, in order (heap copies).
constexpr int MAX_COMMAND_ARGS = 100;
extern int g_nArgC;
extern char* g_pArgV[MAX_COMMAND_ARGS];
// The token most recently read; longer tokens are cut to fit.
constexpr int MAX_COMMAND_TOKEN = 2046;
extern char g_CmdBuffer[MAX_COMMAND_TOKEN + 1];

// Start-up state.
extern bool g_bGetResolution;  // true until the first start-up pass ran
extern bool g_DebugMode;       // checked accessors (see SetDebugMode)
extern int64_t g_StartTime;    // wall-clock seconds at start-up
extern bool g_fGameLoaded;     // the first pass found and read a game
extern bool g_fGameRefused;    // loading or preparing the game failed: the process exits non-zero

// Restart request (g_pExecuteGame: the game file queued to run next).
extern const char* g_pExitGame;
extern char* g_pCommandLine;
extern bool g_ReStart;

// The start-up console: prints nothing until the first pass (or
// "-debugoutput") points it at the debug console.
extern tagIConsole* g_pInitConsole;
#define init_csol (*g_pInitConsole)

// Reads the next token from position into g_CmdBuffer, appends it to the
// argument list and returns the position of the byte that ended it.
int GetNextCmd(int position, const char* commandLine);
// Prints the banner, resets the per-parse settings and applies the switches.
void ProcessCommandLine(const char* commandLine);
// Appends the launch parameters a game change handed over (environment
// MOLVANE_INITIAL_LAUNCH_PARAMETERS) to the argument list as plain game
// arguments, never as engine switches, and removes the variable.
void AddLaunchParameters();
// -h, --help or -help is among the process arguments.
bool UsageRequested(int argc, char** argv);
// The usage text: every switch with its values, one line each.
void PrintUsage(FILE* out, const char* program);
// The process arguments that look like switches (a dash and more) but are
// none, skipping the values of the switches that take them.
std::vector<std::string> UnknownSwitches(int argc, char** argv);

bool Init();
void BeginToEnd();
bool DoTheWork();
void DrawSplash();
void EndOfGame();
void Quit();
void RunGame();

void SetDebugMode(bool on);
void INITIALIZE_Locale();
// Raises the memory manager's message as a fatal script error.
void MMErrorHandler(const char* message, bool flag);
