// Moving pixels between textures, surfaces and memory outside the drawing
// path. Returned buffers come from MemoryManager::Alloc and belong to the
// caller; rows are tightly packed, row 0 first.
#pragma once

namespace Graphics {
// A rectangle of a texture, read from its decoded image when it is not on
// the GPU (clipped to the image; the rest stays zero), else through a
// temporary framebuffer.
void* Texture_GrabRect(void* texture, int x, int y, int w, int h);
// A rectangle of a render target, its top row first.
void* Surface_GrabRect(void* texture, int x, int y, int w, int h);
// Every depth value of a depth texture mapped to -1..1.
float* Surface_GrabDepth(void* depthTexture);
// Uploads a w x h block at x, y, clipped to the texture.
void Surface_SetRect(void* pixels, void* texture, int x, int y, int w, int h);
// Uploads a whole depth texture from values in -1..1.
bool Surface_SetDepth(void* depthValues, void* depthTexture);
// Draws the source rectangle into the destination at x, y; the render
// states in force apply.
void SurfaceCopy(void* destination, int x, int y, void* source, int xs, int ys, int ws, int hs);
}
