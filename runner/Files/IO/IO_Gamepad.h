// One game controller's state as scripts see it, and the table of pads
// indexed by device number.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct SGamepadMapping;

// Button codes: an axis read as a button, and which half of it.
constexpr int32_t GAMEPAD_SWITCH_SOURCE_AXIS = 0x1000;
constexpr int32_t GAMEPAD_SWITCH_SOURCE_NEG_AXIS = 0x2000;
constexpr int32_t GAMEPAD_SWITCH_SOURCE_FULL_AXIS = 0x4000;
// Axis codes: inverted; 0x1000 reads a button as an axis.
constexpr int32_t GAMEPAD_AXIS_INVERTED = 0x8000;

constexpr int GAMEPAD_DESCRIPTION_SIZE = 512;
constexpr float GAMEPAD_DEFAULT_THRESHOLD = 0.5f;

struct GamepadOption {
    char* name = nullptr;
    RValue value{};
    uint8_t initialised = 0;
};

class HoxGamePad {
public:
    HoxGamePad();
    HoxGamePad(int buttons, int axes);
    HoxGamePad(int buttons, int axes, int options);
    ~HoxGamePad();
    HoxGamePad(const HoxGamePad&) = delete;
    HoxGamePad& operator=(const HoxGamePad&) = delete;

    // Resizes the pointer table; new entries are null, pads beyond a
    // shrunk count are kept alive by their owner.
    static void SetGamePadCount(int count);
    // Disconnects every connected pad (posting "gamepad lost"), then clears all.
    static void ForgetAllGamePads();

    void UpdateCounts(int buttons, int axes);
    void UpdateCounts(int buttons, int axes, int hats);
    void UpdateOptionCount(int count);
    void Clear();

    // Posts "gamepad discovered" or "gamepad lost" when the flag changes; a
    // disconnected pad is cleared.
    void SetConnected(bool flag);
    void SetDeviceId(const char* text);
    void SetGuid(const char* text);
    const char* GetGuid() const { return guid; }
    void SetColour(int index, uint32_t colour);
    void SetMotorSpeeds(float left, float right);

    void Update(const float* newButtons, const float* newAxes);
    void Update(const float* newButtons, const float* newAxes, const uint32_t* newHats);

    int ButtonCount() const { return connected ? buttonCount : 0; }
    int AxisCount() const { return connected ? axisCount : 0; }
    int HatCount() const { return connected ? hatCount : 0; }
    bool ButtonDown(int code) const;
    bool ButtonPressed(int code) const;
    bool ButtonReleased(int code) const;
    float ButtonValue(int code) const;
    float AxisValue(int code) const;
    uint32_t HatValue(int index) const;

    // The pad's own mapping parsed from the text (none when it does not parse).
    void AddMapping(const char* text);
    void RemoveMapping();
    // Stores the GUID text and takes the database entry for it.
    void FindMappingFromGUID(const uint8_t guidBytes[16]);
    // The mapping's text form (caller frees with free), or null.
    char* GetMappingString() const;

    GamepadOption* GetOption(const char* name);
    bool SetOption(const char* name, const RValue* value);
    void InitOptionBool(const char* name, bool value);
    void InitOptionInt32(const char* name, int32_t value);
    void InitOptionInt64(const char* name, int64_t value);
    void InitOptionDouble(const char* name, double value);
    void InitOptionString(const char* name, const char* value);
    GamepadOption* SelectNextUninitializedOption(const char* name);

    bool connected = false;
    int32_t buttonCount = 0;
    int32_t axisCount = 0;
    int32_t hatCount = 0;
    float* prevButtons = nullptr;
    float* buttons = nullptr;
    float* axes = nullptr;
    float* prevAxes = nullptr;
    uint32_t* hats = nullptr;
    uint32_t* prevHats = nullptr;
    SGamepadMapping* mapping = nullptr;
    char* guid = nullptr;
    float buttonThreshold = GAMEPAD_DEFAULT_THRESHOLD;
    float axisDeadzone = 0.0f;
    float motorLeft = 0.0f;
    float motorRight = 0.0f;
    char description[GAMEPAD_DESCRIPTION_SIZE] = {};
    GamepadOption* options = nullptr;
    int32_t optionCount = 0;

    static HoxGamePad** ms_ppGamePads;
    static int msGamePadCount;

private:
    // The value of an axis code read as a button, before the threshold.
    float AxisAsButton(int code, const float* values) const;
    // The code's value now or in the previous update.
    float CodeValue(int code, bool previous) const;
    int IndexInTable() const;
    void FreeOwnMapping();
    GamepadOption* FreeOption();
    void ReleaseOptions();
};

// Posts "gamepad discovered" for every connected pad, in index order.
void GamePadRestart();
