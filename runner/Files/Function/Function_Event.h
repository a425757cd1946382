// Built-ins that run events by hand, write debug messages, switch the debug
// overlay, send engine debug commands and call native libraries.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// Debug overlay display flags: open, FPS window, log window.
constexpr uint32_t OVERLAY_OPEN = 0x40000000;
constexpr uint32_t OVERLAY_FPS = 0x2;
constexpr uint32_t OVERLAY_LOG = 0x4;

// Overlay settings.
extern uint32_t g_DebugOverlayFlags;
extern uint32_t g_DebugOverlayMinimised;
extern float g_DebugOverlayScale;
extern float g_DebugOverlayAlpha;
extern bool g_DebugOverlayGamepad;
extern int g_DebugOverlayGamepadIndex;

// Writes one debug message to the console, in 1023-byte pieces when long.
void WriteDebugMessage(const RValue* value);

void F_EventInherited(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_EventPerform(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_EventPerformObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_EventUser(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExternalDefine(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExternalCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowDebugMessage(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowDebugMessageExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsDebugOverlayOpen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowDebugOverlay(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowDebugLog(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DebugEvent(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Fast paths for compiled code.
void ZubKez_event_inherited(CInstance* self, CInstance* other);
bool ZubKez_event_perform(CInstance* self, CInstance* other, int type, int number);
void ZubKez_event_user(CInstance* self, CInstance* other, int n);
bool ZubKez_event_object(CInstance* self, CInstance* other, int object, int type, int number);
void ZubKez_show_debug_message(const RValue* value);
