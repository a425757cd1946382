// The display and window built-ins: display size, refresh rate and mouse,
// frame timing, the window's caption, size, position, limits, full-screen
// state, colour and cursor, mouse positions, and screenshots.
#pragma once

struct CInstance;
struct RValue;

void F_DisplayGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayGetFrequency(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayGetOrientation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayReset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayMouseGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayMouseGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayMouseSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawEnableDrawEvent(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayNoEffect(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplaySetTimingMethod(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayGetTimingMethod(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplaySetSleepMargin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayGetSleepMargin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// A setting this platform ignores.
void F_WindowIgnore(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Getters of settings this platform fixes.
void F_WindowAnswerOne(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowAnswerZero(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetFullscreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetFullscreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetCaption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetCaption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetCursor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetCursor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowEnableBorderlessFullscreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetBorderlessFullscreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetMinWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetMaxWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetMinHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetMaxHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetPosition(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowSetRectangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowCenter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowGetVisibleRects(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMinimise(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowRestore(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMouseGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMouseGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMouseSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMouseSetLocked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMouseGetLocked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMouseGetDeltaX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowMouseGetDeltaY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowViewMouseGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowViewMouseGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowViewsMouseGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowViewsMouseGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ScreenSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ScreenSavePart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Compiled code's direct call; as window_set_caption.
void ZubKez_window_set_caption(const char* text);
