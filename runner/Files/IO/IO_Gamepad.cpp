#include "Files/IO/IO_Gamepad.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_String.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/Run/Run_Async.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"

HoxGamePad** HoxGamePad::ms_ppGamePads = nullptr;
int HoxGamePad::msGamePadCount = 0;

namespace {

constexpr int32_t ASYNC_SYSTEM_EVENT = 75;
constexpr int32_t AXIS_CODE_BITS = GAMEPAD_SWITCH_SOURCE_AXIS | GAMEPAD_SWITCH_SOURCE_NEG_AXIS |
                                   GAMEPAD_SWITCH_SOURCE_FULL_AXIS;

template <typename T>
void Resize(T** values, int oldCount, int newCount) {
    T* resized = newCount > 0 ? new T[newCount]() : nullptr;
    if (*values != nullptr && resized != nullptr) std::copy_n(*values, std::min(oldCount, newCount), resized);
    delete[] *values;
    *values = resized;
}

template <typename T>
void Zero(T* values, int count) {
    if (values != nullptr) std::fill_n(values, count, T{});
}

void ReleaseOption(GamepadOption& option) {
    free(option.name);
    option.name = nullptr;
    FREE_RValue(&option.value);
    option.value.kind = VALUE_UNDEFINED;
    option.initialised = 0;
}

void PostConnection(bool connected, int index) {
    const int32_t map = CreateDsMap(2, "event_type", 0.0, connected ? "gamepad discovered" : "gamepad lost",
                                    "pad_index", static_cast<double>(index), nullptr);
    CreateAsynEventWithDSMap(map, ASYNC_SYSTEM_EVENT);
}

}  // namespace

HoxGamePad::HoxGamePad() = default;

HoxGamePad::HoxGamePad(int buttonTotal, int axisTotal) { UpdateCounts(buttonTotal, axisTotal); }

HoxGamePad::HoxGamePad(int buttonTotal, int axisTotal, int optionTotal) : HoxGamePad(buttonTotal, axisTotal) {
    UpdateOptionCount(optionTotal);
}

HoxGamePad::~HoxGamePad() {
    delete[] prevButtons;
    delete[] buttons;
    delete[] axes;
    delete[] prevAxes;
    delete[] hats;
    delete[] prevHats;
    free(guid);
    ReleaseOptions();
    FreeOwnMapping();
}

void HoxGamePad::SetGamePadCount(int count) {
    dbg_csol.Output("Attempting to set gamepadcount to %d\n", count);
    if (count == msGamePadCount || count < 0) return;
    Resize(&ms_ppGamePads, msGamePadCount, count);
    msGamePadCount = count;
}

void HoxGamePad::ForgetAllGamePads() {
    for (int i = 0; i < msGamePadCount; ++i) {
        HoxGamePad* pad = ms_ppGamePads[i];
        if (pad == nullptr) continue;
        if (pad->connected) pad->SetConnected(false);
        pad->Clear();
    }
}

void HoxGamePad::UpdateCounts(int buttonTotal, int axisTotal) {
    if (buttonTotal != buttonCount) {
        Resize(&buttons, buttonCount, buttonTotal);
        Resize(&prevButtons, buttonCount, buttonTotal);
        buttonCount = buttonTotal;
    }
    if (axisTotal != axisCount) {
        Resize(&axes, axisCount, axisTotal);
        Resize(&prevAxes, axisCount, axisTotal);
        axisCount = axisTotal;
    }
}

void HoxGamePad::UpdateCounts(int buttonTotal, int axisTotal, int hatTotal) {
    UpdateCounts(buttonTotal, axisTotal);
    if (hatTotal == hatCount) return;
    Resize(&hats, hatCount, hatTotal);
    Resize(&prevHats, hatCount, hatTotal);
    hatCount = hatTotal;
}

void HoxGamePad::UpdateOptionCount(int count) {
    if (count == optionCount || count < 0) return;
    auto* resized = new GamepadOption[count];
    for (int i = 0; i < count; ++i) resized[i].value.kind = VALUE_UNDEFINED;
    for (int i = 0; i < std::min(count, optionCount); ++i) std::swap(resized[i], options[i]);
    ReleaseOptions();
    options = resized;
    optionCount = count;
}

void HoxGamePad::Clear() {
    Zero(prevButtons, buttonCount);
    Zero(buttons, buttonCount);
    Zero(axes, axisCount);
    Zero(prevAxes, axisCount);
    Zero(hats, hatCount);
    Zero(prevHats, hatCount);
    for (int i = 0; i < optionCount; ++i) ReleaseOption(options[i]);
}

int HoxGamePad::IndexInTable() const {
    for (int i = 0; i < msGamePadCount; ++i)
        if (ms_ppGamePads[i] == this) return i;
    return -1;
}

void HoxGamePad::SetConnected(bool flag) {
    if (flag != connected) {
        connected = flag;
        PostConnection(flag, IndexInTable());
    }
    if (!connected) Clear();
}

void HoxGamePad::SetDeviceId(const char* text) {
    if (text == nullptr || std::strncmp(text, description, GAMEPAD_DESCRIPTION_SIZE) == 0) return;
    std::strncpy(description, text, GAMEPAD_DESCRIPTION_SIZE - 1);
    description[GAMEPAD_DESCRIPTION_SIZE - 1] = '\0';
}

void HoxGamePad::SetGuid(const char* text) {
    free(guid);
    guid = text != nullptr ? strdup(text) : nullptr;
}

void HoxGamePad::SetColour(int, uint32_t) {}

void HoxGamePad::SetMotorSpeeds(float left, float right) {
    motorLeft = std::clamp(left, 0.0f, 1.0f);
    motorRight = std::clamp(right, 0.0f, 1.0f);
}

void HoxGamePad::Update(const float* newButtons, const float* newAxes) {
    std::copy_n(buttons, buttonCount, prevButtons);
    std::copy_n(axes, axisCount, prevAxes);
    if (newButtons != nullptr) std::copy_n(newButtons, buttonCount, buttons);
    if (newAxes != nullptr) std::copy_n(newAxes, axisCount, axes);
}

void HoxGamePad::Update(const float* newButtons, const float* newAxes, const uint32_t* newHats) {
    Update(newButtons, newAxes);
    std::copy_n(hats, hatCount, prevHats);
    if (newHats != nullptr) std::copy_n(newHats, hatCount, hats);
}

float HoxGamePad::AxisAsButton(int code, const float* values) const {
    const int index = code & ~AXIS_CODE_BITS;
    const bool negative = (code & GAMEPAD_SWITCH_SOURCE_NEG_AXIS) != 0;
    if ((negative && (code & GAMEPAD_SWITCH_SOURCE_FULL_AXIS) != 0) || index >= axisCount) return 0.0f;
    const float v = values[index];
    if (negative) return v < -axisDeadzone ? std::fabs(v) : 0.0f;
    return v > -axisDeadzone ? v : 0.0f;
}

float HoxGamePad::CodeValue(int code, bool previous) const {
    if (code < 0) return 0.0f;
    if ((code & GAMEPAD_SWITCH_SOURCE_AXIS) != 0) return AxisAsButton(code, previous ? prevAxes : axes);
    if (code >= buttonCount) return 0.0f;
    return previous ? prevButtons[code] : buttons[code];
}

bool HoxGamePad::ButtonDown(int code) const { return CodeValue(code, false) >= buttonThreshold; }

bool HoxGamePad::ButtonPressed(int code) const {
    return CodeValue(code, false) >= buttonThreshold && CodeValue(code, true) < buttonThreshold;
}

bool HoxGamePad::ButtonReleased(int code) const {
    return CodeValue(code, false) < buttonThreshold && CodeValue(code, true) >= buttonThreshold;
}

float HoxGamePad::ButtonValue(int code) const { return CodeValue(code, false); }

float HoxGamePad::AxisValue(int code) const {
    if (code < 0) return 0.0f;
    if ((code & GAMEPAD_SWITCH_SOURCE_AXIS) != 0) {
        const int button = code & ~GAMEPAD_SWITCH_SOURCE_AXIS;
        return button < buttonCount ? buttons[button] : 0.0f;
    }
    const int index = code & ~GAMEPAD_AXIS_INVERTED;
    if (index >= axisCount) return 0.0f;
    const float v = axes[index];
    float result = v;
    if (axisDeadzone > 0.0f) {
        const float magnitude = std::fabs(v) < axisDeadzone ? 0.0f
                                : axisDeadzone >= 1.0f  ? 1.0f
                                                        : (std::fabs(v) - axisDeadzone) / (1.0f - axisDeadzone);
        result = std::copysign(magnitude, v);
        if (magnitude == 0.0f) result = 0.0f;
    }
    return (code & GAMEPAD_AXIS_INVERTED) != 0 ? -result : result;
}

uint32_t HoxGamePad::HatValue(int index) const { return index >= 0 && index < hatCount ? hats[index] : 0; }

void HoxGamePad::FreeOwnMapping() {
    if (mapping != nullptr && !mapping->isDatabaseEntry) delete mapping;
    mapping = nullptr;
}

void HoxGamePad::AddMapping(const char* text) {
    FreeOwnMapping();
    mapping = SGamepadMapping::CreateFromString(text);
}

void HoxGamePad::RemoveMapping() { FreeOwnMapping(); }

void HoxGamePad::FindMappingFromGUID(const uint8_t guidBytes[16]) {
    FreeOwnMapping();
    char text[33];
    GamepadGuidText(guidBytes, text);
    SetGuid(text);
    mapping = SGamepadMapping::FindFromGUID(guidBytes);
    if (mapping == nullptr) dbg_csol.Output("No gamepad mapping found for GUID %s\n", text);
}

char* HoxGamePad::GetMappingString() const { return mapping != nullptr ? mapping->ToString() : nullptr; }

GamepadOption* HoxGamePad::GetOption(const char* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < optionCount; ++i)
        if (options[i].name != nullptr && strcasecmp(options[i].name, name) == 0) return &options[i];
    return nullptr;
}

bool HoxGamePad::SetOption(const char* name, const RValue* value) {
    GamepadOption* option = GetOption(name);
    if (option == nullptr) return false;
    if (option->value.Kind() == VALUE_OBJECT) GCCollectHint(option->value.pObj);
    COPY_RValue(&option->value, value);
    option->initialised = 1;
    return true;
}

GamepadOption* HoxGamePad::FreeOption() {
    for (int i = 0; i < optionCount; ++i)
        if (options[i].name == nullptr) return &options[i];
    return nullptr;
}

GamepadOption* HoxGamePad::SelectNextUninitializedOption(const char* name) {
    GamepadOption* option = FreeOption();
    if (option == nullptr) return nullptr;
    option->name = strdup(name);
    option->initialised = 1;
    return option;
}

void HoxGamePad::InitOptionBool(const char* name, bool value) {
    if (GamepadOption* option = SelectNextUninitializedOption(name)) {
        option->value.kind = VALUE_BOOL;
        option->value.val = value ? 1.0 : 0.0;
    }
}

void HoxGamePad::InitOptionInt32(const char* name, int32_t value) {
    if (GamepadOption* option = SelectNextUninitializedOption(name)) {
        option->value.kind = VALUE_INT32;
        option->value.v32 = value;
    }
}

void HoxGamePad::InitOptionInt64(const char* name, int64_t value) {
    if (GamepadOption* option = SelectNextUninitializedOption(name)) {
        option->value.kind = VALUE_INT64;
        option->value.v64 = value;
    }
}

void HoxGamePad::InitOptionDouble(const char* name, double value) {
    if (GamepadOption* option = SelectNextUninitializedOption(name)) {
        option->value.kind = VALUE_REAL;
        option->value.val = value;
    }
}

void HoxGamePad::InitOptionString(const char* name, const char* value) {
    if (GamepadOption* option = SelectNextUninitializedOption(name)) ZubCreateString(&option->value, value);
}

void HoxGamePad::ReleaseOptions() {
    for (int i = 0; i < optionCount; ++i) ReleaseOption(options[i]);
    delete[] options;
    options = nullptr;
    optionCount = 0;
}

void GamePadRestart() {
    for (int i = 0; i < HoxGamePad::msGamePadCount; ++i) {
        const HoxGamePad* pad = HoxGamePad::ms_ppGamePads[i];
        if (pad != nullptr && pad->connected) PostConnection(true, i);
    }
}
