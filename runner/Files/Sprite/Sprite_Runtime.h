// Run-time changes to the sprite table: sprites added from files, "data:"
// texts and downloads, replaced, duplicated, assigned and deleted.
#pragma once

#include <cstdint>

// Async event number of the image-loaded event.
constexpr int32_t ASYNC_EVENT_WEB_IMAGE_LOAD = 60;

// A new sprite from a local image (decoded at once) or a URL (filled when the
// download completes); -1 when nothing was loaded (no event).
int Sprite_Add(const char* name, int frames, bool precise, bool transparent, bool smooth, bool fourth, int xorig,
               int yorig);
// As Sprite_Add, reporting every outcome by the image-loaded event.
int Sprite_Add_Async(const char* name, int frames, int xorig, int yorig, bool prefetch);
// True when a local image was loaded into the slot.
bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool transparent, bool smooth,
                    bool fourth, int xorig, int yorig);
// A new sprite copying the source; -1 for no source.
int Sprite_Duplicate(int index);
bool Sprite_Assign(int destination, int source);
// Deletes the sprite and forgets its name; false for an empty slot.
bool Sprite_Remove(int index);
// An empty named sprite appended to the table ("__newsprite<index>" for null).
int Sprite_AddNamed(const char* name);
