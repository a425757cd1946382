// The misc built-ins (alarms of self, game speed, extension versions and
// options), the option entry points of native extensions and the
// registration of the math and misc built-in tables.
#pragma once

#include <cstddef>

#include "Files/Code/Code_Function.h"

// Set by "-steam" or the game header: external_define, external_call and
// external_free are then not registered.
extern bool g_SteamWorkshop;

// One row of a registration table.
struct BuiltinRow {
    const char* name;
    TRoutine function;
    int argc;
    bool pure;
};

// Function_Add of every row in order.
void RegisterBuiltins(const BuiltinRow* rows, size_t count);

// The math, string, array, method and value-kind built-ins (180 rows).
void InitMathFunctions();
// The flex-panel built-ins, then the misc built-ins (115 rows, 112 with
// g_SteamWorkshop set).
void InitMiscFunctions();

void F_AlarmSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AlarmGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GameSetSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GameGetSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExtensionExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExtensionGetVersion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExtensionGetOptions(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExtensionGetOptionCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExtensionGetOptionNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExtensionGetOptionValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowPostMessage(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Option services handed to native extensions.
void extOptGetRValue(RValue& result, const char* extension, const char* option);
// The option's value as text: a heap copy the caller frees (ZubStrFree).
char* extOptGetString(const char* extension, const char* option);
// 0 for an unknown package or option.
double extOptGetReal(const char* extension, const char* option);
void extGetVersionRValue(RValue& result, const char* extension);
// The package's version as text: a heap copy the caller frees (ZubStrFree).
char* extGetVersion(const char* extension);

// Built-ins of areas not built yet, registered so the table keeps its
// order: event_perform_async, external_free, window_handle, window_device,
// debug_get_callstack and the clipboard. They answer as when the service
// is absent (Function_Misc_Stubs.cpp).
void F_EventPerformAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExternalFree(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowHandle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowD3DDevice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DebugGetCallstack(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ClipboardHasText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ClipboardSetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ClipboardGetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The flex-panel built-ins; registers none until that area exists.
void InitYogaFunctions();
