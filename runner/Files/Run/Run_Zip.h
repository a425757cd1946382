// Extraction of zip archives into a folder of the save area. Entries whose
// names would lead out of the folder are skipped with a message.
#pragma once

#include <cstdint>

// Async event number of the asynchronous form's result.
constexpr int32_t ASYNC_SAVE_LOAD = 72;

// Whether the path stays inside the folder: it continues the folder (letter
// case aside) after a separator and holds no "/../" or "\..\".
bool isValidPath(const char* folder, const char* path);

// Writes every accepted entry of size above 0 below the folder; the first
// maxNames full names go to names at a stride (may be null). Answers the
// number of entries, 0 when the archive cannot be opened.
int Command_Unzip(const char* archive, const char* folder, int maxNames, int stride, char* names);

// Extracts on a job worker and posts exactly one async event 72 with
// {"id", "status"} (0 success, -1 failure) after the last file is written.
// Answers the request id, or -1.
int32_t Command_Unzip_Async(const char* archive, const char* folder);
