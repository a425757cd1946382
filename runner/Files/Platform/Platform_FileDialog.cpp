#include "Files/Platform/Platform_FileDialog.h"

#include <cstring>

#include "Platform/Console.h"

std::function<std::optional<std::string>(const FileDialogRequest&)> g_fileDialogAnswer;

namespace {

constexpr const char* kDashes = "-------------------------------";

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

void AddPatterns(std::string part, std::vector<std::string>* extensions) {
    for (size_t at = part.find("*."); at != std::string::npos; at = part.find("*.")) part.erase(at, 2);
    for (const std::string& piece : Split(part, ';')) {
        dbg_csol.Output("filter extension=%s\n", piece.c_str());
        extensions->push_back(piece);
    }
}

std::optional<std::string> RunPanel(bool save, const char* filter, const char* name, const char* folder,
                                    const char* title) {
    FileDialogRequest request;
    request.save = save;
    request.defaultName = name != nullptr ? name : "";
    request.folder = folder != nullptr ? folder : "";
    request.title = title != nullptr ? title : "";
    if (filter != nullptr && filter[0] != '\0') request.extensions = parseFilterString(filter);
    std::optional<std::string> chosen = g_fileDialogAnswer ? g_fileDialogAnswer(request) : std::nullopt;
    dbg_csol.Output("%s return = %s\n", save ? "ZubGetSaveFileName" : "ZubGetOpenFileName",
                    chosen.has_value() ? chosen->c_str() : "(null)");
    return chosen;
}

}  // namespace

std::optional<std::vector<std::string>> parseFilterString(const char* filter) {
    const std::string text = filter != nullptr ? filter : "";
    dbg_csol.Output("%s\nfilters - original %s\n", kDashes, text.c_str());
    if (text.empty()) {
        dbg_csol.Output("WARNING: No file filters found '%s'\n", text.c_str());
        return std::nullopt;
    }
    const std::vector<std::string> parts = Split(text, '|');
    std::vector<std::string> extensions;
    if (parts.size() == 1) {
        const std::string& only = parts[0];
        if (only == "*" || only == "*." || only == "*.*" || only == ".*") return std::nullopt;
        AddPatterns(only, &extensions);
    } else {
        for (size_t i = 1; i < parts.size(); i += 2) AddPatterns(parts[i], &extensions);
    }
    dbg_csol.Output("%s\n", kDashes);
    return extensions;
}

std::optional<std::string> ZubGetOpenFileName(const char* filter, const char* name, const char* folder,
                                              const char* title) {
    return RunPanel(false, filter, name, folder, title);
}

std::optional<std::string> ZubGetSaveFileName(const char* filter, const char* name, const char* folder,
                                              const char* title) {
    return RunPanel(true, filter, name, folder, title);
}
