#include "Files/Function/Function_Gamepad.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Misc.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/IO/IO_GamepadSource.h"
#include "Files/Support/Support_Various.h"
#include "Platform/Console.h"

namespace {

constexpr const char* kMappingFile = "gamecontrollerdb.txt";
constexpr const char* kMappingVariable = "SDL_GAMECONTROLLERCONFIG";
constexpr const char* kBadDevice = "device index out of range";

void SetReal(RValue& result, double value) {
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

void SetBool(RValue& result, bool value) {
    result.kind = VALUE_BOOL;
    result.flags = 0;
    result.val = value ? 1.0 : 0.0;
}

// The pad of the device argument, or null for a bad device.
HoxGamePad* PadArg(const RValue* args, int index) {
    const int device = ZubGetInt32(args, index);
    if (device < 0 || device >= HoxGamePad::msGamePadCount) return nullptr;
    return HoxGamePad::ms_ppGamePads[device];
}

// The pad for a button, axis, hat, colour, option or vibration query.
HoxGamePad* SupportedPadArg(const RValue* args) {
    if (!GamepadSupportedM()) {
        GamepadReportFailureM();
        return nullptr;
    }
    return PadArg(args, 0);
}

// Reads a value in 0-1 as float32; raises the error outside.
bool RangeArg(const RValue* args, int index, const char* error, float* value) {
    *value = ZubGetFloat(args, index);
    if (*value >= 0.0f && *value <= 1.0f) return true;
    ZubErrorC(error);
    return false;
}

bool PushMappingLine(const char* text) {
    SGamepadMapping* mapping = SGamepadMapping::CreateFromString(text);
    if (mapping == nullptr) return false;
    SGamepadMapping::AddToDatabase(mapping);
    return true;
}

void PushOrReport(const char* text) {
    if (!PushMappingLine(text)) dbg_csol.Output("Unable to parse mapping string - %s\n", text);
}

// SDL's own mapping lines, in its order.
void LoadBuiltinMappings() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    const int count = SDL_GameControllerNumMappings();
    for (int i = 0; i < count; ++i) {
        char* text = SDL_GameControllerMappingForIndex(i);
        if (text == nullptr) continue;
        PushOrReport(text);
        SDL_free(text);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void LoadMappingVariable() {
    char* value = EnvironmentGetVariable(kMappingVariable);
    if (value == nullptr) return;
    PushMappingLine(value);
    ZubFree(value);
}

using ButtonRead = bool (HoxGamePad::*)(int) const;

void ButtonQuery(RValue& result, const RValue* args, ButtonRead read) {
    const HoxGamePad* pad = SupportedPadArg(args);
    const bool value = pad != nullptr && (pad->*read)(TranslateGamepadButtonM(ZubGetInt32(args, 0), ZubGetInt32(args, 1)));
    SetReal(result, value ? 1.0 : 0.0);
}

using CountRead = int (HoxGamePad::*)() const;

void CountQuery(RValue& result, const RValue* args, CountRead read) {
    const HoxGamePad* pad = SupportedPadArg(args);
    SetReal(result, pad != nullptr ? (pad->*read)() : 0);
}

// Takes the text form (freed with free) as the result.
void SetMappingText(RValue& result, char* text, const char* absent) {
    ZubCreateString(&result, text != nullptr ? text : absent);
    free(text);
}

const char* OptionName(const RValue* args, int index) {
    return args[index].Kind() == VALUE_STRING ? ZubGetString(args, index) : nullptr;
}

const BuiltinRow kGamepadRows[] = {
    {"gamepad_is_supported", F_GamepadIsSupported, 0, true},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0, true},
    {"gamepad_is_connected", F_GamepadIsConnected, 1, true},
    {"gamepad_get_description", F_GamepadGetDescription, 1, true},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1, true},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2, true},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1, true},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2, true},
    {"gamepad_button_count", F_GamepadButtonCount, 1, true},
    {"gamepad_button_check", F_GamepadButtonCheck, 2, true},
    {"gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2, true},
    {"gamepad_button_check_released", F_GamepadButtonCheckReleased, 2, true},
    {"gamepad_button_value", F_GamepadButtonValue, 2, true},
    {"gamepad_axis_count", F_GamepadAxisCount, 1, true},
    {"gamepad_axis_value", F_GamepadAxisValue, 2, true},
    {"gamepad_hat_value", F_GamepadHatValue, 2, true},
    {"gamepad_hat_count", F_GamepadHatCount, 1, true},
    {"gamepad_remove_mapping", F_GamepadRemoveMapping, 1, true},
    {"gamepad_test_mapping", F_GamepadTestMapping, 2, true},
    {"gamepad_get_mapping", F_GamepadGetMapping, 1, true},
    {"gamepad_get_guid", F_GamepadGetGuid, 1, true},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3, true},
    {"gamepad_enumerate", F_GamepadEnumerate, 0, true},
    {"gamepad_add_hardware_mapping_from_string", F_GamepadAddHardwareMappingFromString, 1, true},
    {"gamepad_add_hardware_mapping_from_file", F_GamepadAddHardwareMappingFromFile, 1, true},
    {"gamepad_get_hardware_mappings", F_GamepadGetHardwareMappings, 0, true},
    {"gamepad_set_color", F_GamepadSetColour, 2, true},
    {"gamepad_set_colour", F_GamepadSetColour, 2, true},
    {"gamepad_set_option", F_GamepadSetOption, 3, true},
    {"gamepad_get_option", F_GamepadGetOption, 2, true},
};

}  // namespace

void InitGamepadFunctions() {
    RegisterBuiltins(kGamepadRows, std::size(kGamepadRows));
    LoadGamepadMappings();
}

void LoadGamepadMappings() {
    LoadBuiltinMappings();
    SGamepadMapping::CreateFromFile(kMappingFile);
    LoadMappingVariable();
}

void F_GamepadIsSupported(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, GamepadSupportedM() ? 1.0 : 0.0);
}

void F_GamepadGetDeviceCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, HoxGamePad::msGamePadCount);
}

void F_GamepadIsConnected(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = PadArg(args, 0);
    SetReal(result, pad != nullptr && pad->connected ? 1.0 : 0.0);
}

void F_GamepadGetDescription(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = PadArg(args, 0);
    ZubCreateString(&result, pad != nullptr ? pad->description : "");
}

void F_GamepadGetButtonThreshold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = PadArg(args, 0);
    SetReal(result, pad != nullptr ? pad->buttonThreshold : 0.0);
}

void F_GamepadSetButtonThreshold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    HoxGamePad* pad = PadArg(args, 0);
    float value = 0.0f;
    if (RangeArg(args, 1, "Button threshold is outside the accepted range", &value) && pad != nullptr)
        pad->buttonThreshold = value;
}

void F_GamepadGetAxisDeadzone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = PadArg(args, 0);
    SetReal(result, pad != nullptr ? pad->axisDeadzone : 0.0);
}

void F_GamepadSetAxisDeadzone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    HoxGamePad* pad = PadArg(args, 0);
    float value = 0.0f;
    if (RangeArg(args, 1, "Axis dead zone is outside the accepted range", &value) && pad != nullptr)
        pad->axisDeadzone = value;
}

void F_GamepadButtonCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CountQuery(result, args, &HoxGamePad::ButtonCount);
}

void F_GamepadButtonCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ButtonQuery(result, args, &HoxGamePad::ButtonDown);
}

void F_GamepadButtonCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ButtonQuery(result, args, &HoxGamePad::ButtonPressed);
}

void F_GamepadButtonCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ButtonQuery(result, args, &HoxGamePad::ButtonReleased);
}

void F_GamepadButtonValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = SupportedPadArg(args);
    SetReal(result, pad != nullptr ? pad->ButtonValue(TranslateGamepadButtonM(ZubGetInt32(args, 0), ZubGetInt32(args, 1)))
                                   : 0.0);
}

void F_GamepadAxisCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CountQuery(result, args, &HoxGamePad::AxisCount);
}

void F_GamepadAxisValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = SupportedPadArg(args);
    SetReal(result, pad != nullptr ? pad->AxisValue(TranslateGamepadAxisM(ZubGetInt32(args, 0), ZubGetInt32(args, 1)))
                                   : 0.0);
}

void F_GamepadHatValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = SupportedPadArg(args);
    SetReal(result, pad != nullptr ? pad->HatValue(ZubGetInt32(args, 1)) : 0);
}

void F_GamepadHatCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CountQuery(result, args, &HoxGamePad::HatCount);
}

void F_GamepadRemoveMapping(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (HoxGamePad* pad = PadArg(args, 0)) pad->RemoveMapping();
}

void F_GamepadTestMapping(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (HoxGamePad* pad = PadArg(args, 0)) pad->AddMapping(ZubGetString(args, 1));
}

void F_GamepadGetMapping(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = PadArg(args, 0);
    if (pad == nullptr) ZubCreateString(&result, kBadDevice);
    else SetMappingText(result, pad->GetMappingString(), "no mapping");
}

void F_GamepadGetGuid(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const HoxGamePad* pad = PadArg(args, 0);
    if (pad == nullptr) ZubCreateString(&result, kBadDevice);
    else ZubCreateString(&result, pad->GetGuid() != nullptr ? pad->GetGuid() : "none");
}

void F_GamepadSetVibration(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    if (HoxGamePad* pad = SupportedPadArg(args)) pad->SetMotorSpeeds(ZubGetFloat(args, 1), ZubGetFloat(args, 2));
}

void F_GamepadEnumerate(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_GamepadAddHardwareMappingFromString(RValue&, CInstance*, CInstance*, int, RValue* args) {
    PushOrReport(ZubGetString(args, 0));
}

void F_GamepadAddHardwareMappingFromFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, SGamepadMapping::CreateFromFile(ZubGetString(args, 0)));
}

void F_GamepadGetHardwareMappings(RValue& result, CInstance*, CInstance*, int, RValue*) {
    std::string text;
    for (const SGamepadMapping* entry = SGamepadMapping::s_pGPDatabaseEntries; entry != nullptr; entry = entry->next) {
        char* line = entry->ToString();
        text += line;
        text += '\n';
        free(line);
    }
    ZubCreateString(&result, text.c_str());
}

void F_GamepadSetColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
    HoxGamePad* pad = SupportedPadArg(args);
    if (pad != nullptr) pad->SetColour(ZubGetInt32(args, 0), (ZubGetUint32(args, 1) & 0xFFFFFFu) | 0x1000000u);
}

void F_GamepadSetOption(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    HoxGamePad* pad = SupportedPadArg(args);
    const char* name = OptionName(args, 1);
    const bool done = pad != nullptr && pad->SetOption(name, &args[2]);
    if (!done) dbg_csol.Output("Failed to set option '%s' for gamepad %d.\n", name != nullptr ? name : "", ZubGetInt32(args, 0));
    SetBool(result, done);
}

void F_GamepadGetOption(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    HoxGamePad* pad = SupportedPadArg(args);
    const char* name = OptionName(args, 1);
    const GamepadOption* option = pad != nullptr ? pad->GetOption(name) : nullptr;
    if (option != nullptr) {
        COPY_RValue(&result, &option->value);
        return;
    }
    dbg_csol.Output("Could not get option '%s' for gamepad %d.\n", name != nullptr ? name : "", ZubGetInt32(args, 0));
    FREE_RValue(&result);
    result.kind = VALUE_UNDEFINED;
}
