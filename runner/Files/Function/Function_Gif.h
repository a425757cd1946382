// Animated GIF recording: gif_open, gif_add_surface, gif_save and
// gif_save_buffer over giflib, with the NeuQuant colour quantiser.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Code/RValue.h"

struct CInstance;
class IBuffer;

// A surface read back for gif_add_surface.
struct GifSurfaceImage {
    uint32_t* pixels = nullptr;  // width x height RGBA, red in the lowest byte (MemoryManager block)
    int width = 0;
    int height = 0;
    const char* formatName = nullptr;  // "surface_rgba8unorm" for 32-bit RGBA surfaces
};
// The renderer's read-back of a whole surface; false when there is no such
// surface. The caller frees the pixels. Null: no surface exists.
using GifSurfaceReader = bool (*)(int surface, GifSurfaceImage* out);
extern GifSurfaceReader g_pGifSurfaceReader;

// Takes a finished GIF's buffer into the buffer table and answers its id.
// Null while there is no buffer table: gif_save_buffer then answers -1 and
// leaves the recording open.
using GifBufferAdopter = int (*)(IBuffer* buffer);
extern GifBufferAdopter g_pGifBufferAdopter;

// The 256-colour map learned from one frame by a self-organising network
// (NeuQuant): entries 0 and 1 stay black and white, 2 holds the first
// sampled colour.
class NeuQuant {
public:
    static constexpr int kNetSize = 256;
    struct Colour {
        int blue, green, red, entry;
    };

    // Raises "Sample must be 1..30" outside 1 to 30.
    explicit NeuQuant(int sampleFactor);
    // Copies the RGBA pixels; raises "Gif too small" for 502 pixels or fewer.
    void setPixels(const uint32_t* pixels, int width, int height);
    // Learns, then builds the colour map (sorted by green) and its index.
    void init();
    // Entry k of the built map.
    const Colour& colour(int k) const { return m_colourMap[k]; }
    // The position of the nearest colour in the built map.
    int map(int red, int green, int blue) const;

private:
    struct Neuron {
        double blue, green, red;
    };

    void learn();
    int specialFind(double blue, double green, double red) const;
    int contest(double blue, double green, double red);
    void alterSingle(double alpha, int i, double blue, double green, double red);
    void alterNeighbours(double alpha, int rad, int i, double blue, double green, double red);
    void buildColourMap();
    void buildGreenIndex();

    int m_sampleFactor;
    std::vector<uint32_t> m_pixels;
    Neuron m_network[kNetSize]{};
    double m_bias[kNetSize]{};
    double m_freq[kNetSize]{};
    Colour m_colourMap[kNetSize]{};
    int m_greenIndex[kNetSize]{};
};

// The fixed-palette index of a colour with red in the lowest byte, then
// green and blue.
int GifFixedPaletteIndex(uint32_t colour);

// Appends one frame to recording id from a surface's pixels: frame pixel
// (x, y) is surface pixel (x + xOffset, y + yOffset) when inside. 0, or -1
// for an unknown recording or a failed allocation.
int Gif_AddFrame(int id, const uint32_t* pixels, int surfaceWidth, int surfaceHeight, int delay, int xOffset,
                 int yOffset, bool quantise);
// Encodes recording id and ends it, freeing its slot: the buffer holding the
// file (the caller owns it), or null for an unknown id.
IBuffer* Gif_Encode(int id);

void F_GifOpen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GifAddSurface(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GifSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GifSaveBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
