// The file built-ins: binary and text files in two handle tables, files and
// folders of the save area, searches, file names, parameters and the
// environment.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// Clears both handle tables (InitBinFiles, InitTextFiles).
void InitBinFiles();
void InitTextFiles();
// Closes every open binary file (shutdown).
void FINALIZE_Function_File();

// Command-line arguments for native code: the count, and a new copy of one
// argument (ZubFree) or null out of range.
int32_t ParamCount();
char* ParamStr(int index);

#define FILE_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
FILE_BUILTIN(F_FileBinOpen);
FILE_BUILTIN(F_FileBinRewrite);
FILE_BUILTIN(F_FileBinClose);
FILE_BUILTIN(F_FileBinPosition);
FILE_BUILTIN(F_FileBinSize);
FILE_BUILTIN(F_FileBinSeek);
FILE_BUILTIN(F_FileBinReadByte);
FILE_BUILTIN(F_FileBinWriteByte);
FILE_BUILTIN(F_FileTextOpenFromString);
FILE_BUILTIN(F_FileTextOpenRead);
FILE_BUILTIN(F_FileTextOpenWrite);
FILE_BUILTIN(F_FileTextOpenAppend);
FILE_BUILTIN(F_FileTextClose);
FILE_BUILTIN(F_FileTextReadString);
FILE_BUILTIN(F_FileTextReadReal);
FILE_BUILTIN(F_FileTextReadln);
FILE_BUILTIN(F_FileTextEof);
FILE_BUILTIN(F_FileTextEoln);
FILE_BUILTIN(F_FileTextWriteString);
FILE_BUILTIN(F_FileTextWriteReal);
FILE_BUILTIN(F_FileTextWriteln);
FILE_BUILTIN(F_FileExists);
FILE_BUILTIN(F_FileDelete);
FILE_BUILTIN(F_FileRename);
FILE_BUILTIN(F_FileCopy);
FILE_BUILTIN(F_DirectoryExists);
FILE_BUILTIN(F_DirectoryCreate);
FILE_BUILTIN(F_DirectoryDestroy);
FILE_BUILTIN(F_FileFindFirst);
FILE_BUILTIN(F_FileFindNext);
FILE_BUILTIN(F_FileFindClose);
FILE_BUILTIN(F_FileAttributes);
FILE_BUILTIN(F_FilenameName);
FILE_BUILTIN(F_FilenamePath);
FILE_BUILTIN(F_FilenameDir);
FILE_BUILTIN(F_FilenameDrive);
FILE_BUILTIN(F_FilenameExt);
FILE_BUILTIN(F_FilenameChangeExt);
FILE_BUILTIN(F_ParameterCount);
FILE_BUILTIN(F_ParameterString);
FILE_BUILTIN(F_EnvironmentGetVariable);
#undef FILE_BUILTIN
