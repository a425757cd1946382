// File-name panels. SDL2 has none; until panels are drawn in the game
// window, a panel is answered by the answer hook (tests), else cancelled.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The extensions a filter text allows ("Images|*.png;*.jpg|Text|*.txt"
// gives png, jpg, txt); none when every file is allowed or there is no
// filter part.
std::optional<std::vector<std::string>> parseFilterString(const char* filter);

struct FileDialogRequest {
    bool save = false;
    std::string defaultName;
    std::string folder;
    std::string title;
    std::optional<std::vector<std::string>> extensions;
};
// Answers a panel with the chosen path; nullopt (or no hook) cancels.
extern std::function<std::optional<std::string>(const FileDialogRequest&)> g_fileDialogAnswer;

// The chosen path, or none when cancelled.
std::optional<std::string> ZubGetOpenFileName(const char* filter, const char* name, const char* folder, const char* title);
std::optional<std::string> ZubGetSaveFileName(const char* filter, const char* name, const char* folder, const char* title);
