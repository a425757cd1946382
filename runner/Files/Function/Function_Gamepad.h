// The gamepad built-ins and their registration with the mapping database.
#pragma once

#include "Files/Code/Code_Function.h"

// Registers the gamepad built-ins, then loads the mappings: SDL's own list,
// "gamecontrollerdb.txt", then SDL_GAMECONTROLLERCONFIG (the last wins).
void InitGamepadFunctions();
// Fills the mapping database in that order.
void LoadGamepadMappings();

void F_GamepadIsSupported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetDeviceCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadIsConnected(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetDescription(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetButtonThreshold(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadSetButtonThreshold(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetAxisDeadzone(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadSetAxisDeadzone(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadButtonCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadButtonCheck(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadButtonCheckPressed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadButtonCheckReleased(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadButtonValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadAxisCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadAxisValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadHatValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadHatCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadRemoveMapping(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadTestMapping(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetMapping(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetGuid(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadSetVibration(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadEnumerate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadAddHardwareMappingFromString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadAddHardwareMappingFromFile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetHardwareMappings(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadSetColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadSetOption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GamepadGetOption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
