// Drawing of the elements on a layer, one routine per element kind, the
// single tile and the text block shared with sequence text tracks.
#pragma once

#include <cstdint>

#include "Files/Graphics/Graphics_Device.h"

struct CLayer;
struct CLayerElementBase;
class CTileset;
struct Texture;
struct RValue;

// rect is the visible room rectangle; the layer supplies the x and y offset.
void DrawLayerInstanceElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerBackgroundElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerOldTilemapElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerSpriteElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerTileElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerParticleElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerTextElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element);

// With a layer: at the element position plus the layer offset, at the
// current draw depth. Without one: at (x, y), depth z.
void DrawLayerTilemapElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element, float x, float y, float z);

// One tile of the tileset at (x, y), depth z, in the draw colour and alpha.
void DrawTile(tagZubRECT* rect, CTileset* tileset, uint32_t tileWord, int frame, float x, float y, float z);

// Texture-space layout of a tileset's tiles. The texture is null when the
// tileset cannot be drawn; fast is false for a trimmed page image, whose
// tiles are drawn one by one (only the scales are set then).
void CalcLayerTilemapParams(CTileset* tileset, Texture** texture, float* uStart, float* vStart, float* uSize,
                            float* vSize, float* uStep, float* vStep, float* scaleX, float* scaleY, bool* fast);

// Lays out and draws a block of text at the origin of the world matrix,
// clipped to the frame with the stencil when wrapped text overflows it.
void DrawTextItem(const char* text, int font, uint32_t colour, float alpha, float frameWidth, float frameHeight,
                  int alignment, bool wrap, int wrapMode, float charSpacing, float lineSpacing,
                  float paragraphSpacing, RValue* effectParams, bool effects);

// Nine render-state values; CLIP_STATE_KEEP leaves a state alone.
constexpr uint32_t CLIP_STATE_KEEP = 0xCAFEBABE;

struct ClippingMaskState {
    uint32_t stencilRef = CLIP_STATE_KEEP;
    uint32_t stencilEnable = CLIP_STATE_KEEP;
    uint32_t stencilFunc = CLIP_STATE_KEEP;
    uint32_t stencilPass = CLIP_STATE_KEEP;
    uint32_t colourWriteMask = CLIP_STATE_KEEP;
    uint32_t depthWrite = CLIP_STATE_KEEP;
    uint32_t alphaTest = CLIP_STATE_KEEP;
    uint32_t alphaRef = CLIP_STATE_KEEP;
    uint32_t alphaFunc = CLIP_STATE_KEEP;
    ClippingMaskState* next = nullptr;

    // Sets every state that is not CLIP_STATE_KEEP.
    void Apply() const;
    // Stores the current nine states.
    void Capture();
};

struct ClippingMaskStack {
    ClippingMaskState* head = nullptr;
    ClippingMaskState* tail = nullptr;
    int count = 0;
};

extern ClippingMaskStack* g_clippingMaskStack;
extern ClippingMaskState* g_globalClippingMaskState;
