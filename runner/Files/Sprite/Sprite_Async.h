// Sprite loads whose decoding runs in jobs; the texture load manager reports
// them through the image-loaded event.
#pragma once

// Takes over the file bytes (a MemoryManager block, null when reading
// failed) and queues their decoding for the sprite; false when there is no
// texture load manager.
bool Sprite_LoadAsync(int sprite, const char* name, void* bytes, int length, int frames, int xorig, int yorig,
                      bool prefetch);
// Pending loads of the sprite report "status" -2.
void Sprite_CancelLoads(int sprite);
