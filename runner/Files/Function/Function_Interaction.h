// Keyboard and mouse built-ins and the registration of the interaction
// area (dialogs, keyboard, mouse, gestures).
#pragma once

#include "Files/Code/Code_Function.h"

// Caption of the dialogs: a copy of the game's display name.
extern char* g_pWindowCaption;
// Set by device_mouse_dbclick_enable; nothing consults it here.
extern bool g_fDoubleClickAsMbRight;

// Sets the caption, adds the 47 interaction built-ins, then the gestures'.
void InitInteractionFunctions();

// Key 0: no key held; 1: any key held; 2-255: that key; else false.
bool ZubKez_keyboard_check(int key);
bool ZubKez_keyboard_check_direct(int key);

void F_KeyboardCheck(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardCheckPressed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardCheckReleased(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardCheckDirect(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardKeyPress(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardKeyRelease(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardSetMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardGetMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardUnsetMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MouseCheckButton(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MouseCheckButtonPressed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MouseCheckButtonReleased(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MouseWheelUp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MouseWheelDown(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MouseClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IOClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DeviceMouseDbclickEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KeyboardVirtualHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Leaves the result as the caller set it.
void F_InteractionNoOp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
