// On-screen keys: rectangles in GUI coordinates that hold a key down while a
// pointer contact lies inside them, their save-state block and overlay.
#pragma once

#include <cstdint>

#include "Files/Function/Zarn_Functions.h"

class IBuffer;

// Pointer contacts; a negative flags value marks one to test this step.
struct SInputEvent {
    int32_t flags;
    int32_t x, y;  // window pixels
    int32_t extra[2];
};
constexpr int MAX_INPUT_EVENTS = 128;
extern SInputEvent g_InputEvents[MAX_INPUT_EVENTS];
// Bit k: slot k was hit in the previous step (slots 0-31 only).
extern uint32_t g_LastVirtualKeys;

constexpr int32_t VIRTUAL_KEYS_MAGIC = 854;

// Empties the table and the contacts.
void VirtualKeys_Init();
// The first free slot, null when all are used.
SVirtualKeyDef* AllocateVirtualKey();
void FreeVirtualKey(SVirtualKeyDef* key);
void FreeVirtualKey(int index);
void DeleteAllVirtualKeys();

void VirtualKeys_Serialise(IBuffer* buffer);
// False, reading nothing more, when the block does not start with the magic.
bool VirtualKeys_DeSerialise(IBuffer* buffer);

// Once per step after the tables were filled: contacts become key states.
void ProcessVirtualKeys();

// One overlay vertex: position, colour, texture coordinates.
struct SVirtualKeyVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SVirtualKeyVertex) == 24);
// Draws a triangle list over the frame; null draws nothing. Set by the
// renderer once its debug draw exists.
using VirtualKeyOverlayDraw = void (*)(const SVirtualKeyVertex* vertices, int count);
extern VirtualKeyOverlayDraw g_pVirtualKeyOverlayDraw;
// Once per frame: white rectangles for the shown keys.
void IO_Render();

// The debug overlay's key number for an engine key code, 0 for none.
int IO_KeycodeToImGuiKeycode(int key);
