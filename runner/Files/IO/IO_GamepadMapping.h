// Controller mappings in the SDL game controller database format, and the
// process-wide list of them.
#pragma once

#include <cstdint>

// Logical controls, in the order of the mapping names.
enum eGPUserId : int32_t {
    GP_A, GP_B, GP_X, GP_Y, GP_LEFTSHOULDER, GP_RIGHTSHOULDER, GP_LEFTTRIGGER, GP_RIGHTTRIGGER, GP_GUIDE, GP_START,
    GP_LEFTSTICK, GP_RIGHTSTICK, GP_DPUP, GP_DPDOWN, GP_DPLEFT, GP_DPRIGHT, GP_LEFTX, GP_LEFTX_POS, GP_LEFTX_NEG,
    GP_LEFTY, GP_LEFTY_POS, GP_LEFTY_NEG, GP_RIGHTX, GP_RIGHTX_POS, GP_RIGHTX_NEG, GP_RIGHTY, GP_RIGHTY_POS,
    GP_RIGHTY_NEG, GP_BACK, GP_MISC1, GP_MISC2, GP_MISC3, GP_MISC4, GP_PADDLE1, GP_PADDLE2, GP_PADDLE3, GP_PADDLE4,
    GP_TOUCHPAD, GP_MISC5, GP_MISC6, GP_USER_ID_COUNT
};

enum : int32_t { GP_ENTRY_NONE = 0, GP_ENTRY_AXIS = 1, GP_ENTRY_BUTTON = 2, GP_ENTRY_HAT = 3 };
enum : int32_t { GP_FLAG_POSITIVE = 1, GP_FLAG_NEGATIVE = 2, GP_FLAG_INVERTED = 4 };
enum : int32_t { GP_PLATFORM_WINDOWS = 0, GP_PLATFORM_MACOS = 1, GP_PLATFORM_ANDROID = 4, GP_PLATFORM_LINUX = 6 };

// The platform code mappings are looked up for.
constexpr int32_t GP_CURRENT_PLATFORM = GP_PLATFORM_LINUX;

struct SGamepadEntry {
    int32_t type = GP_ENTRY_NONE;
    int32_t index = -1;
    int32_t hatMask = -1;
    int32_t flags = 0;

    // Decodes one source value ("+a0", "b3", "h0.4", "a1~"); false, with the
    // entry unchanged and a console line, for an unknown source letter.
    static bool FromString(SGamepadEntry* entry, const char* text);
};

struct SGamepadMapping {
    SGamepadMapping* next = nullptr;
    char* guid = nullptr;
    char* name = nullptr;
    int32_t platform = GP_CURRENT_PLATFORM;
    bool isDatabaseEntry = false;
    SGamepadEntry entries[GP_USER_ID_COUNT];

    SGamepadMapping(const char* guidText, const char* nameText);
    ~SGamepadMapping();
    SGamepadMapping(const SGamepadMapping&) = delete;
    SGamepadMapping& operator=(const SGamepadMapping&) = delete;

    // One mapping line parsed; null when it has fewer than two commas. Not
    // added to the database.
    static SGamepadMapping* CreateFromString(const char* text);
    // Pushes every parsed text of the null-terminated array; the count added.
    static int CreateFromStringArray(const char* const* texts);
    // Pushes every parsed line of the bytes (comments and empty lines
    // skipped); the count added.
    static int CreateFromFileAsString(const char* bytes, int length);
    // The file from the save area, else the bundle; the count added.
    static int CreateFromFile(const char* name);
    // The latest database entry of the current platform for the GUID.
    static SGamepadMapping* FindFromGUID(const uint8_t guid[16]);
    // Pushes the mapping at the front of the database.
    static void AddToDatabase(SGamepadMapping* mapping);
    // Frees every database entry (shutdown and tests).
    static void ClearDatabase();

    // The text form, ending in a comma; the caller frees it (free).
    char* ToString() const;
    // The logical value of a control from raw device values.
    float GetMappedPadValue(int id, const float* axes, int axisCount, const float* buttons, int buttonCount,
                            const uint32_t* hats, int hatCount) const;
    void GetMappedAxes(bool* flags, int length) const;
    void GetMappedButtons(bool* flags, int length) const;

    static SGamepadMapping* s_pGPDatabaseEntries;
};

// A control's id from its name (any case), or -1.
int GamepadControlId(const char* name);
// The 32 lower-case hex digits of a GUID into out (33 bytes).
void GamepadGuidText(const uint8_t guid[16], char* out);
