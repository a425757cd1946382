// Sprite drawing built-ins on llvmpipe: a sprite loaded from a written game
// file, drawn through the registry and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "../Renderer/RendererTestContext.h"
#include "Files/Code/Code_Function.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Register.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "SpriteWriter.h"
#include "TextureWriter.h"

namespace {

// Colours as read back: red in the low byte.
constexpr uint32_t kNone = 0x000000;
constexpr uint32_t kR = 0x0000FF;
constexpr uint32_t kG = 0x00FF00;
constexpr uint32_t kB = 0xFF0000;
constexpr uint32_t kW = 0xFFFFFF;
constexpr uint32_t kY = 0x00FFFF;

// The sprite's frames are 8 x 4 with the origin at (2, 1). Frame 0 has four
// quarters, red top left, green top right, blue bottom left, white bottom
// right; frame 1 is yellow.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 4;

uint32_t FrameTexel(int frame, int x, int y)
{
    if (frame == 1) return kY;
    if (y < kFrameHeight / 2) return x < kFrameWidth / 2 ? kR : kG;
    return x < kFrameWidth / 2 ? kB : kW;
}

// A RAW page holding both frames, one above the other.
std::vector<uint8_t> RawPage()
{
    const uint32_t header[4] = {0x20574152, kFrameWidth, 2 * kFrameHeight, 0};
    std::vector<uint8_t> raw(sizeof header);
    std::memcpy(raw.data(), header, sizeof header);
    for (int y = 0; y < 2 * kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const uint32_t rgb = FrameTexel(y / kFrameHeight, x, y % kFrameHeight);
            raw.insert(raw.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255});
        }
    return raw;
}

iosbuild::IosPageEntry FrameEntry(int frame)
{
    iosbuild::IosPageEntry e;
    e.y = uint16_t(frame * kFrameHeight);
    e.w = e.cropWidth = e.originalWidth = kFrameWidth;
    e.h = e.cropHeight = e.originalHeight = kFrameHeight;
    return e;
}

RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

struct Probe {
    int x, y;
    uint32_t rgb;
};

class SpriteDrawPixelTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        FINALIZE_Code_Function();
        InitGraphicFunctions();
        LoadSprite();
    }

    void TearDown() override
    {
        Graphics::Flush();
        Run_Room = nullptr;
        ZubKez_draw_set_alpha(1.0f);
        Sprite_Init();
        for (int i = 0; i < g_NumZubTextures; ++i) GR_Texture_Free(g_ZubTextures[i]);
        FINALIZE_Runner_Form();
        FINALIZE_Code_Function();
    }

    void LoadSprite()
    {
        iosbuild::IosWriter writer;
        iosbuild::IosSprite sprite;
        sprite.name = "spr_quarters";
        sprite.width = kFrameWidth;
        sprite.height = kFrameHeight;
        sprite.right = kFrameWidth - 1;
        sprite.bottom = kFrameHeight - 1;
        sprite.xorigin = 2;
        sprite.yorigin = 1;
        sprite.frames = iosbuild::WritePages(writer, {FrameEntry(0), FrameEntry(1)});
        iosbuild::WriteTextures(writer, {{.width = kFrameWidth, .height = 2 * kFrameHeight, .data = RawPage()}});
        iosbuild::WriteSprites(writer, {sprite});
        m_file = writer.Finish();
        ASSERT_TRUE(LoadChunks(m_file, {{"TPAG", TPAG_Load}, {"TXTR", Texture_Load}, {"SPRT", Sprite_Load}}));
        ASSERT_NE(Sprite_Data(0), nullptr);
    }

    // Calls a built-in by its registered name with numbers.
    static void Call(const char* name, std::initializer_list<double> numbers)
    {
        int index = -1;
        ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
        std::vector<RValue> args;
        for (double n : numbers) args.push_back(Real(n));
        RValue result{};
        the_functions[index].function(result, nullptr, nullptr, int(args.size()), args.data());
    }

    static uint32_t Rgb(int x, int y) { return Pixel(x, y) & 0xFFFFFF; }

    // Each channel within one step: blending rounds either way.
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 1) return false;
        return true;
    }

    std::vector<uint8_t> m_file;
};

TEST_F(SpriteDrawPixelTest, BuiltinsPlaceTheFrameWhereTheyShould)
{
    CRoom room;
    room.m_width = 20;
    room.m_height = 12;
    const struct {
        const char* what;
        std::function<void()> draw;
        std::vector<Probe> probes;
    } cases[] = {
        {"draw_sprite puts the origin on the point",
         [] { Call("draw_sprite", {0, 0, 100, 100}); },
         {{98, 99, kR}, {101, 100, kR}, {102, 99, kG}, {105, 100, kG}, {98, 101, kB}, {105, 102, kW},
          {97, 99, kNone}, {106, 99, kNone}, {98, 98, kNone}, {98, 103, kNone}}},
        {"draw_sprite wraps frame 3 to frame 1", [] { Call("draw_sprite", {0, 3, 100, 100}); },
         {{98, 99, kY}, {105, 102, kY}}},
        {"a negative frame outside an instance wraps to the last frame",
         [] { Call("draw_sprite", {0, -1, 100, 100}); }, {{98, 99, kY}, {105, 102, kY}}},
        {"draw_sprite takes the draw alpha",
         [] {
             Call("draw_set_alpha", {0.5});
             Call("draw_sprite", {0, 0, 100, 100});
         },
         {{105, 102, 0x7F7F7F}, {98, 99, 0x00007F}}},
        {"draw_sprite_ext scales about the origin",
         [] { Call("draw_sprite_ext", {0, 0, 100, 100, 2, 2, 0, 0xFFFFFF, 1}); },
         {{97, 99, kR}, {102, 100, kR}, {105, 99, kG}, {110, 100, kG}, {97, 104, kB}, {110, 104, kW},
          {95, 100, kNone}, {112, 100, kNone}, {100, 97, kNone}, {100, 106, kNone}}},
        {"a negative x scale mirrors about the origin",
         [] { Call("draw_sprite_ext", {0, 0, 100, 100, -1, 1, 0, 0xFFFFFF, 1}); },
         {{101, 99, kR}, {98, 99, kR}, {97, 99, kG}, {94, 99, kG}, {94, 102, kW}, {101, 102, kB},
          {102, 99, kNone}, {93, 99, kNone}}},
        {"draw_sprite_ext at 90 degrees turns anticlockwise about the origin",
         [] { Call("draw_sprite_ext", {0, 0, 100, 100, 1, 1, 90, 0xFFFFFF, 1}); },
         {{99, 101, kR}, {100, 100, kR}, {99, 97, kG}, {100, 94, kG}, {101, 101, kB}, {102, 97, kW},
          {98, 100, kNone}, {103, 100, kNone}, {100, 93, kNone}, {100, 102, kNone}}},
        {"draw_sprite_ext multiplies by the blend colour",
         [] { Call("draw_sprite_ext", {0, 0, 100, 100, 1, 1, 0, 0x0080FF, 1}); },
         {{105, 102, 0x0080FF}, {102, 99, 0x008000}, {98, 99, kR}, {98, 101, kNone}}},
        {"draw_sprite_ext blends by its alpha",
         [] { Call("draw_sprite_ext", {0, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 0.5}); },
         {{105, 102, 0x7F7F7F}, {102, 99, 0x007F00}}},
        {"draw_sprite_part puts the part's corner on the point",
         [] { Call("draw_sprite_part", {0, 0, 2, 1, 4, 2, 50, 60}); },
         {{50, 60, kR}, {51, 60, kR}, {52, 60, kG}, {53, 60, kG}, {50, 61, kB}, {53, 61, kW},
          {49, 60, kNone}, {54, 60, kNone}, {50, 59, kNone}, {50, 62, kNone}}},
        {"draw_sprite_stretched ignores the origin",
         [] { Call("draw_sprite_stretched", {0, 0, 10, 20, 16, 16}); },
         {{11, 21, kR}, {16, 26, kR}, {19, 21, kG}, {24, 26, kG}, {11, 34, kB}, {24, 34, kW},
          {9, 21, kNone}, {26, 21, kNone}, {11, 19, kNone}, {11, 36, kNone}}},
        // Page entries tile from the point itself: the origin is not taken off.
        {"draw_sprite_tiled covers the room with copies aligned on the point",
         [&room] {
             Run_Room = &room;
             Call("draw_sprite_tiled", {0, 0, 3, 2});
         },
         {{3, 2, kR}, {7, 2, kG}, {3, 4, kB}, {10, 5, kW}, {11, 6, kR}, {2, 2, kG}, {3, 1, kB}, {0, 0, kW},
          {19, 11, kR}}},
        {"draw_sprite_tiled outside a room draws nothing",
         [] {
             Run_Room = nullptr;
             Call("draw_sprite_tiled", {0, 0, 3, 2});
         },
         {{1, 1, kNone}, {9, 1, kNone}, {19, 11, kNone}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        c.draw();
        Graphics::Flush();
        for (const Probe& p : c.probes)
            EXPECT_PRED2(Near, Rgb(p.x, p.y), p.rgb) << "pixel " << p.x << ", " << p.y;
        ZubKez_draw_set_alpha(1.0f);
        Run_Room = nullptr;
    }
}

}  // namespace
