#include "Files/IO/IO_GamepadMapping.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Files/IO/LoadSave.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

SGamepadMapping* SGamepadMapping::s_pGPDatabaseEntries = nullptr;

namespace {

const char* const g_GPName2Id[GP_USER_ID_COUNT] = {
    "a", "b", "x", "y", "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger", "guide", "start",
    "leftstick", "rightstick", "dpup", "dpdown", "dpleft", "dpright", "leftx", "+leftx", "-leftx", "lefty",
    "+lefty", "-lefty", "rightx", "+rightx", "-rightx", "righty", "+righty", "-righty", "back", "misc1",
    "misc2", "misc3", "misc4", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad", "misc5", "misc6"};

bool IsFullAxis(int id) { return id == GP_LEFTX || id == GP_LEFTY || id == GP_RIGHTX || id == GP_RIGHTY; }

bool IsNegativeHalf(int id) {
    return id == GP_LEFTX_NEG || id == GP_LEFTY_NEG || id == GP_RIGHTX_NEG || id == GP_RIGHTY_NEG;
}

char* CopyText(std::string_view text) {
    auto* copy = static_cast<char*>(malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

int32_t PlatformCode(const std::string& value) {
    if (strcasecmp(value.c_str(), "mac os x") == 0) return GP_PLATFORM_MACOS;
    if (strcasecmp(value.c_str(), "linux") == 0) return GP_PLATFORM_LINUX;
    if (strcasecmp(value.c_str(), "android") == 0) return GP_PLATFORM_ANDROID;
    return GP_PLATFORM_WINDOWS;
}

const char* PlatformName(int32_t code) {
    switch (code) {
        case GP_PLATFORM_MACOS: return "Mac OS X";
        case GP_PLATFORM_ANDROID: return "android";
        case GP_PLATFORM_LINUX: return "linux";
        default: return "Windows";
    }
}

// Applies one key:value field; false for a field without a colon.
bool ApplyField(SGamepadMapping* mapping, std::string_view field) {
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string key(field.substr(0, colon));
    const std::string value(field.substr(colon + 1));
    if (strcasecmp(key.c_str(), "platform") == 0) {
        mapping->platform = PlatformCode(value);
        return true;
    }
    const int id = GamepadControlId(key.c_str());
    if (!value.empty() && id >= 0) SGamepadEntry::FromString(&mapping->entries[id], value.c_str());
    return true;
}

// Control output ranges: full axes [-1, 1], negative halves [-1, 0], else [0, 1].
void OutputRange(int id, float* low, float* high) {
    *low = IsFullAxis(id) || IsNegativeHalf(id) ? -1.0f : 0.0f;
    *high = IsNegativeHalf(id) ? 0.0f : 1.0f;
}

// The entry's unit value d in [0, 1]; false when the entry is skipped.
bool UnitValue(int id, const SGamepadEntry& entry, const float* axes, int axisCount, const float* buttons,
               int buttonCount, const uint32_t* hats, int hatCount, float* d) {
    switch (entry.type) {
        case GP_ENTRY_AXIS: {
            if (entry.index < 0 || entry.index >= axisCount) return false;
            const float raw = axes[entry.index];
            const float v = (entry.flags & GP_FLAG_INVERTED) != 0 ? -raw : raw;
            if ((entry.flags & GP_FLAG_POSITIVE) != 0 && v < 0.0f) return false;
            if ((entry.flags & GP_FLAG_NEGATIVE) != 0 && v > 0.0f) return false;
            if ((entry.flags & (GP_FLAG_POSITIVE | GP_FLAG_NEGATIVE)) == 0 && std::fabs(raw) > 1.0f) return false;
            *d = (v + 1.0f) * 0.5f;
            return true;
        }
        case GP_ENTRY_BUTTON:
            if (entry.index < 0 || entry.index >= buttonCount) return false;
            *d = buttons[entry.index];
            return true;
        case GP_ENTRY_HAT: {
            if (entry.index < 0 || entry.index >= hatCount) return false;
            const bool set = (hats[entry.index] & static_cast<uint32_t>(entry.hatMask)) != 0;
            *d = set != IsNegativeHalf(id) ? 1.0f : 0.0f;
            return true;
        }
        case GP_ENTRY_NONE: return false;
        default:
            dbg_csol.Output("Unhandled pEntry->type (%d) in getMappedPadValueForMappingInput()\n", entry.type);
            return false;
    }
}

void AppendEntry(std::string& text, int id, const SGamepadEntry& entry) {
    static const char kLetters[] = {'\0', 'a', 'b', 'h'};
    text += g_GPName2Id[id];
    text += ':';
    if ((entry.flags & GP_FLAG_POSITIVE) != 0) text += '+';
    else if ((entry.flags & GP_FLAG_NEGATIVE) != 0) text += '-';
    text += kLetters[entry.type];
    text += std::to_string(entry.index);
    if (entry.type == GP_ENTRY_HAT) text += "." + std::to_string(entry.hatMask);
    if (entry.type == GP_ENTRY_AXIS && (entry.flags & GP_FLAG_INVERTED) != 0) text += '~';
    text += ',';
}

}  // namespace

int GamepadControlId(const char* name) {
    for (int id = 0; id < GP_USER_ID_COUNT; ++id)
        if (strcasecmp(name, g_GPName2Id[id]) == 0) return id;
    return -1;
}

void GamepadGuidText(const uint8_t guid[16], char* out) {
    for (int i = 0; i < 16; ++i) std::snprintf(out + i * 2, 3, "%02x", guid[i]);
}

bool SGamepadEntry::FromString(SGamepadEntry* entry, const char* text) {
    SGamepadEntry parsed = *entry;
    parsed.flags = 0;
    const char* p = text;
    if (*p == '+') parsed.flags = GP_FLAG_POSITIVE, ++p;
    else if (*p == '-') parsed.flags = GP_FLAG_NEGATIVE, ++p;
    const char letter = *p;
    if (letter == 'a') parsed.type = GP_ENTRY_AXIS;
    else if (letter == 'b') parsed.type = GP_ENTRY_BUTTON;
    else if (letter == 'h') parsed.type = GP_ENTRY_HAT;
    else {
        dbg_csol.Output("Unable to parse gamepad mapping value - %s", text);
        return false;
    }
    parsed.index = std::atoi(p + 1);
    const size_t rest = std::strlen(p);
    if (letter == 'h') parsed.hatMask = rest > 3 ? std::atoi(p + 3) : 0;
    if (letter == 'a' && rest > 2 && p[2] == '~') parsed.flags |= GP_FLAG_INVERTED;
    *entry = parsed;
    return true;
}

SGamepadMapping::SGamepadMapping(const char* guidText, const char* nameText)
    : guid(CopyText(guidText)), name(CopyText(nameText)) {}

SGamepadMapping::~SGamepadMapping() {
    free(guid);
    free(name);
}

SGamepadMapping* SGamepadMapping::CreateFromString(const char* text) {
    if (text == nullptr) return nullptr;
    const std::string_view line(text);
    const size_t first = line.find(',');
    const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
    if (second == std::string_view::npos) return nullptr;
    auto* mapping = new SGamepadMapping(std::string(line.substr(0, first)).c_str(),
                                        std::string(line.substr(first + 1, second - first - 1)).c_str());
    for (size_t start = second + 1; start < line.size();) {
        const size_t end = std::min(line.find(',', start), line.size());
        if (!ApplyField(mapping, line.substr(start, end - start))) break;
        start = end + 1;
    }
    return mapping;
}

void SGamepadMapping::AddToDatabase(SGamepadMapping* mapping) {
    mapping->isDatabaseEntry = true;
    mapping->next = s_pGPDatabaseEntries;
    s_pGPDatabaseEntries = mapping;
}

void SGamepadMapping::ClearDatabase() {
    while (s_pGPDatabaseEntries != nullptr) {
        SGamepadMapping* next = s_pGPDatabaseEntries->next;
        delete s_pGPDatabaseEntries;
        s_pGPDatabaseEntries = next;
    }
}

int SGamepadMapping::CreateFromStringArray(const char* const* texts) {
    int added = 0;
    for (; *texts != nullptr; ++texts) {
        SGamepadMapping* mapping = CreateFromString(*texts);
        if (mapping == nullptr) {
            dbg_csol.Output("Unable to parse mapping string - %s\n", *texts);
            continue;
        }
        AddToDatabase(mapping);
        ++added;
    }
    return added;
}

int SGamepadMapping::CreateFromFileAsString(const char* bytes, int length) {
    if (bytes == nullptr || length < 0) return 0;
    std::string copy(bytes, static_cast<size_t>(length));
    copy += '\n';
    int added = 0;
    size_t start = 0;
    while (start < copy.size()) {
        const size_t end = copy.find_first_of("\r\n", start);
        const std::string line = copy.substr(start, end - start);
        start = copy.find_first_not_of("\r\n", end);
        if (start == std::string::npos) start = copy.size();
        if (line.empty() || line[0] == '#') continue;
        const char* texts[] = {line.c_str(), nullptr};
        added += CreateFromStringArray(texts);
    }
    return added;
}

int SGamepadMapping::CreateFromFile(const char* name) {
    int size = 0;
    void* bytes = nullptr;
    if (LoadSave::SaveFileExists(name)) bytes = LoadSave::ReadSaveFile(name, &size);
    else if (LoadSave::BundleFileExists(name)) bytes = LoadSave::ReadBundleFile(name, &size);
    if (bytes == nullptr) return 0;
    const int added = CreateFromFileAsString(static_cast<const char*>(bytes), size);
    MemoryManager::Free(bytes, false);
    return added;
}

SGamepadMapping* SGamepadMapping::FindFromGUID(const uint8_t guidBytes[16]) {
    char text[33];
    GamepadGuidText(guidBytes, text);
    for (SGamepadMapping* entry = s_pGPDatabaseEntries; entry != nullptr; entry = entry->next)
        if (entry->platform == GP_CURRENT_PLATFORM && strcasecmp(entry->guid, text) == 0) return entry;
    return nullptr;
}

char* SGamepadMapping::ToString() const {
    std::string text = std::string(guid) + "," + name + ",platform:" + PlatformName(platform) + ",";
    for (int id = 0; id < GP_USER_ID_COUNT; ++id)
        if (entries[id].type != GP_ENTRY_NONE) AppendEntry(text, id, entries[id]);
    return CopyText(text);
}

float SGamepadMapping::GetMappedPadValue(int id, const float* axes, int axisCount, const float* buttons,
                                         int buttonCount, const uint32_t* hats, int hatCount) const {
    if (id < 0 || id >= GP_USER_ID_COUNT) return 0.0f;
    const bool full = IsFullAxis(id);
    const int consulted[3] = {full ? id + 1 : id, id + 2, id};
    const int count = full ? 3 : 1;
    const float lowerLimit = full ? -1.0f : 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const int control = consulted[i];
        float d = 0.0f;
        if (!UnitValue(control, entries[control], axes, axisCount, buttons, buttonCount, hats, hatCount, &d))
            continue;
        float low = 0.0f;
        float high = 1.0f;
        OutputRange(control, &low, &high);
        sum += low + (high - low) * d;
    }
    return std::min(std::max(sum, lowerLimit), 1.0f);
}

void SGamepadMapping::GetMappedAxes(bool* flags, int length) const {
    std::fill(flags, flags + length, false);
    for (const SGamepadEntry& entry : entries)
        if (entry.type == GP_ENTRY_AXIS && entry.index >= 0 && entry.index < length) flags[entry.index] = true;
}

void SGamepadMapping::GetMappedButtons(bool* flags, int length) const {
    std::fill(flags, flags + length, false);
    for (const SGamepadEntry& entry : entries)
        if (entry.type == GP_ENTRY_BUTTON && entry.index >= 0 && entry.index < length) flags[entry.index] = true;
}
