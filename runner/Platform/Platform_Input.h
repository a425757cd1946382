// Keyboard and mouse capture: SDL events into the pending input tables.
// Key codes follow the Windows virtual-key numbering; Super is Command
// (91/92) and Alt is Option.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// Engine key code of a physical key, 0 for a key the engine does not know.
int EngineKeyFromScancode(SDL_Scancode scancode);
// Engine key code before the key map: letters follow the keyboard layout,
// other keys their position.
int GetVirtualKeyEquivalent(const SDL_Keysym& keysym);

// Feeds one SDL event to the pending tables; false when it is not input.
bool Input_HandleEvent(const SDL_Event& event);
void Input_KeyDown(const SDL_Keysym& keysym);
void Input_KeyUp(const SDL_Keysym& keysym);
// Text typed by a repeat of a held key is dropped.
void Input_TextInput(const char* text);
// With control held a left click counts as a right click.
void Input_MouseButton(const SDL_MouseButtonEvent& event, bool control);
void Input_MouseMotion(const SDL_MouseMotionEvent& event);
void Input_MouseWheel(const SDL_MouseWheelEvent& event);

// Adds one typed character: 127 deletes the last one, codes below 32 are
// ignored, and a full text restarts with its last character.
void AppendToIOString(uint32_t code);

// Key presses injected by scripts; they arrive at the next step.
void FakeKeyDown(int code);
void FakeKeyUp(int code);
// Drops every held key and edge.
void ClearKeys();
// Releases one key.
void ClearKey(int code);

// Once per frame, the mouse into pointer contact 0: flags 0 with no button
// held, else bits 31 and 1, plus bit 0 when a button went down since the
// previous frame.
void UpdateMouseEvents();
