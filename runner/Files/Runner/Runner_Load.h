// Reading the game data file at start-up: the file itself, the header
// pre-pass, the full chunk walk and preparing the game.
#pragma once

#include <cstdint>
#include <string>

class IniFile;

// Version numbers from options.ini.
extern int g_MajorVersion;
extern int g_MinorVersion;
extern int g_BuildVersion;

// Fills the compiled-code table, then reads the game data file (g_pGameName,
// the -game value, else the install folder's game.ios), options.ini and the
// debug file. A missing file ends the process with status 1 after
// "Unable to find game!!: %s".
bool RunnerLoadGame();
// The game data file to run: the -game value made absolute, else game.ios in
// the folder of the running executable. Never a file of the save area.
std::string Runner_GameFilePath(const char* argument);
// Records the path, reads options.ini and the debug file beside it and the
// whole file into g_pGameFileBuffer; false when the file can't be read.
bool Runner_ReadGameFile(const char* path);
// First pass over the chunks of the file in memory: header, code, strings,
// variables. False for a refused header version or a damaged file.
bool GetResolution(uint8_t* data, uint64_t length);
// Starts the graphics device on the main window at the initial size and
// flags, then makes the tileset and sprite textures; false when the device
// cannot be started.
bool InitGraphics();
// Runs the full chunk walk over the file in memory.
bool RunnerLoadWad();
// Prepares scripts, objects and rooms once the file is loaded; false, with
// the reason shown, when a step fails.
bool PrepareGame();
// Resets the run globals from the options and the header.
void Game_Prepare();
// Settings of options.ini (null: every setting keeps its default).
void Platform_Setup(IniFile* ini);
