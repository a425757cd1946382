// Path and folder utilities, the engine's temporary and cache folders, the
// environment and restarting the engine on another game.
#pragma once

#include <string>

// Names. Results are new blocks from the engine heap, freed with ZubFree;
// "/" and "\" both separate folders.
char* ExtractFileName(const char* path);
char* ExtractFileExt(const char* path);
char* ExtractFileDrive(const char* path);
char* ExtractFilePath(const char* path, bool withSeparator);
bool IsPathDelimiter(const char* path, int index);
// In place: removes one trailing separator from a path of two bytes or more.
char* ExcludeTrailingPathDelimiter(char* path);
// In place: collapses folder steps back ("/a/b/../c" gives "/a/c").
void replaceDotDot(char* path);

// Folders.
bool ForceDirectories(const char* path);
void EnsureDirectoryIsCreated(const char* path);
void DestroyDir(const char* path);
bool FileExists(const char* name);

// The game's project name, naming the temporary folder (set by the game data
// loader; "Molvane" while null or empty).
extern const char* g_pGameProjectName;

// Engine folders. Both are put on the load and save whitelists. The
// temporary folder is "<project>.<pid>.XXXXXX" in $TMPDIR (else /tmp); making
// it first removes the folders of that project whose process has ended.
void MakeTempDir();
// Removes <base>/<word>.<pid>.XXXXXX folders of this user whose process no
// longer exists.
void RemoveStaleTempFolders(const char* base, const char* word);
void DestroyTempDir();
const char* File_TempDir();
const char* File_CacheDir();
void INITIALIZE_Support_File();
void FINALIZE_Support_File();

// A copy of the variable's value (freed with ZubFree), or null when unset.
char* EnvironmentGetVariable(const char* name);

// Restarting the engine (game_change). The game folder must be one folder
// name below the bundle prefix holding a game.ios; refused otherwise.
void File_Execute(const char* ignored, const char* launchParameters, const char* gameFolder);
int File_ShellExecute(const char* file, const char* parameters, const char* folder);

// The game file of a game_change folder: the bundle prefix, the folder and
// "/game.ios". False (out empty) unless the folder is one name of letters,
// digits, ".", "_" or "-" (not "." or ".."), resolves inside the bundle
// prefix, and the file exists.
bool File_GameChangePath(const char* gameFolder, char* out, int capacity);
// The launch parameters the restarted engine may see: only the words of the
// form -key=value (a key of letters, digits and "_", a value without quotes),
// joined by single spaces; engine switches and their values are dropped.
// Words split where the engine's command line splits them.
std::string File_FilterLaunchParameters(const char* launchParameters);
