// Path roots of the platform: the bundle, save, cache and working folders,
// full-path standardisation and folder helpers.
#pragma once

// The game identifier naming the save and cache folders ("molvane" unless
// set). Setting it forgets the save and cache folders computed so far.
void SetGameIdentifier(const char* id);
const char* GetGameIdentifier();

// The folder of the game data file, ending in "/"; set once at start-up by
// SetWorkingDirectory; null while unset.
extern char* g_pWorkingDirectory;
// Sets g_pWorkingDirectory from the game data file's path, once; later calls
// change nothing.
void SetWorkingDirectory(const char* gameFile);

// The bundle prefix, ending in "/": the prefix set by SetFilePrePend, else
// the game file's prefix (sysGetFilePrePend) while g_pGameName is set, else
// the working directory (kept once it is set), else the folder of the
// running executable.
const char* GetFilePrePend();
// Replaces the kept bundle prefix ("/" is appended when missing); null
// forgets it.
void SetFilePrePend(const char* folder);
// The part of g_pGameName up to its last "/" (else its last "\\"), with the
// separator; "/" when it has neither or there is no game name. Worked out on
// the first call after ClearFilePrePend and kept.
const char* sysGetFilePrePend();
// Forgets the game file's prefix (the game file changed or the engine ended).
void ClearFilePrePend();

// The running executable's path ("" when it cannot be read).
const char* GetExeName();

// The save prefix: $XDG_DATA_HOME/<game id>/, else ~/.local/share/<game id>/;
// created when missing. Computed once and kept.
const char* GetSavePrePend();
// The cache folder: $XDG_CACHE_HOME/<game id>/, else ~/.cache/<game id>/;
// created when missing. Computed once and kept.
const char* sysGetCacheDir();

// Writes the absolute, standardised form of the name into out: a leading
// "~" expands to the home folder, a relative name is taken from the working
// directory (or the bundle prefix while it is unset), empty, "." and ".."
// components are resolved textually, and no trailing "/" is kept (except
// for "/" itself). False, with out empty, when the result needs more than
// capacity - 1 bytes.
bool GetFullPathName(const char* name, char* out, int capacity);

// The process's current directory, a new block the caller frees.
char* GetCurrentDir();
// True only for an existing folder.
bool DirectoryExists(const char* path);
// Removes the file or folder and everything below it, never following a
// symbolic link; null does nothing; errors are ignored.
void iDeleteDirectory(const char* path);
