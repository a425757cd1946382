#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../Renderer/RendererTestContext.h"
#include "../Rooms/SaveArea.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Display.h"
#include "Files/Function/Function_Surface.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"

namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

RValue Text(const char* text)
{
    RValue v{};
    ZubSetString(&v, text);
    return v;
}

RValue Undefined()
{
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    return v;
}

RValue Call(Builtin function, std::vector<RValue> args)
{
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    function(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
}

// The error a call raises, or "" when it raises none.
std::string ErrorOf(Builtin function, std::vector<RValue> args)
{
    try {
        Call(function, std::move(args));
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

// Width and height from a PNG file's header.
bool PngSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (std::memcmp(header, "\x89PNG", 4) != 0) return false;
    width = uint32_t(header[16]) << 24 | uint32_t(header[17]) << 16 | uint32_t(header[18]) << 8 | header[19];
    height = uint32_t(header[20]) << 24 | uint32_t(header[21]) << 16 | uint32_t(header[22]) << 8 | header[23];
    return true;
}

class SurfaceBuiltinsTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        GR_Surface_FreeAll();
        g_currSurfID = 0;
        m_save.Open();
    }
    void TearDown() override
    {
        while (StackSP > 0) ZubKez_surface_reset_target();
        GR_Surface_FreeAll();
        m_save.Close();
    }

    static int Create(int w, int h, int format = 6)
    {
        const RValue ref = Call(F_SurfaceCreate, {Real(w), Real(h), Real(format)});
        EXPECT_EQ(ref.kind, VALUE_REF);
        return ref.v32;
    }

    static void Fill(int id, uint32_t rgba)
    {
        const int w = GR_Surface_Get_Width(id), h = GR_Surface_Get_Height(id);
        std::vector<uint32_t> pixels(size_t(w * h), rgba);
        Graphics::Surface_SetRect(pixels.data(), GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)), 0, 0, w, h);
    }

    SaveArea m_save;
};

TEST_F(SurfaceBuiltinsTest, SizeAndFormatChecks)
{
    const int id = Create(16, 16);
    const struct {
        Builtin function;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {F_SurfaceResize, {Real(id), Real(8192), Real(4)}, ""},
        {F_SurfaceResize, {Real(id), Real(8193), Real(4)}, "Invalid surface dimensions"},
        {F_SurfaceResize, {Real(id), Real(0), Real(4)}, "Invalid surface dimensions"},
        {F_SurfaceResize, {Real(99), Real(4), Real(4)}, "Surface does not exist"},
        {F_SurfaceCreate, {Real(0), Real(4)},
         "Can't create a surface with either a width or height with a value less than or equal to zero"},
        {F_SurfaceCreate, {Real(4), Real(4), Real(7)}, "Surface can't be created with format 7\n"},
        {F_SurfaceCreateExt, {Real(1), Real(1), Real(1)}, "surface_create_ext() not supported"},
        {F_DrawSurface, {Real(99), Real(0), Real(0)}, "Trying to use non-existing surface."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.function, c.args), c.error) << c.error;
    EXPECT_EQ(GR_Surface_Get_Width(id), 8192);
    EXPECT_EQ(Call(F_SurfaceFormatIsSupported, {Real(7)}).val, 0.0);
    EXPECT_EQ(Call(F_SurfaceFormatIsSupported, {Real(6)}).val, 1.0);
}

TEST_F(SurfaceBuiltinsTest, ApplicationSurfaceResizeWaitsForTheNextFrame)
{
    g_ApplicationSurface = Create(8, 8);
    g_NewApplicationSize = false;
    EXPECT_EQ(Call(F_SurfaceResize, {Real(g_ApplicationSurface), Real(20), Real(10)}).val, 1.0);
    EXPECT_TRUE(g_NewApplicationSize);
    EXPECT_EQ(g_NewApplicationWidth, 20);
    EXPECT_EQ(GR_Surface_Get(g_ApplicationSurface)->width, 8);
    g_NewApplicationSize = false;
}

TEST_F(SurfaceBuiltinsTest, TargetsAndFreeing)
{
    const int id = Create(8, 8);
    EXPECT_EQ(Call(F_SurfaceSetTarget, {Real(id)}).val, 1.0);
    EXPECT_EQ(Call(F_SurfaceGetTarget, {}).val, id);
    EXPECT_EQ(ErrorOf(F_SurfaceFree, {Real(id)}),
              "Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
              "surface stack.");
    EXPECT_TRUE(GR_Surface_Exists(id));
    EXPECT_EQ(Call(F_SurfaceResetTarget, {}).val, 1.0);
    EXPECT_EQ(Call(F_SurfaceGetTargetExt, {Real(4)}).val, -1.0);
    EXPECT_EQ(Call(F_SurfaceSetTargetExt, {Real(4), Real(id)}).val, 0.0);

    EXPECT_EQ(ErrorOf(F_SurfaceFree, {Undefined()}), "");
    Call(F_SurfaceFree, {Real(id)});
    EXPECT_EQ(Call(F_SurfaceGetWidth, {Real(id)}).val, -1.0);
    for (const RValue& missing : {Undefined(), Real(id), Real(-3)})
        EXPECT_EQ(Call(F_SurfaceExists, {missing}).val, 0.0);
}

TEST_F(SurfaceBuiltinsTest, DepthSwitchAppliesToNewSurfaces)
{
    Call(F_SurfaceDepthDisable, {Real(1)});
    const int without = Create(4, 4);
    Call(F_SurfaceDepthDisable, {Real(0)});
    const int with = Create(4, 4);
    EXPECT_EQ(Call(F_SurfaceHasDepth, {Real(without)}).val, 0.0);
    EXPECT_EQ(Call(F_SurfaceHasDepth, {Real(with)}).val, 1.0);
    EXPECT_EQ(Call(F_SurfaceGetTextureDepth, {Real(without)}).v64, -1);
}

TEST_F(SurfaceBuiltinsTest, PixelReadBackWithAndWithoutAlpha)
{
    const int id = Create(4, 4);
    Fill(id, 0x80332211u);
    EXPECT_EQ(Call(F_SurfaceGetPixelExt, {Real(id), Real(1), Real(2)}).val, double(0x80332211u));
    EXPECT_EQ(Call(F_SurfaceGetPixel, {Real(id), Real(1), Real(2)}).val, double(0x332211u));
}

TEST_F(SurfaceBuiltinsTest, FloatSurfacePixelIsAnArray)
{
    if (Call(F_SurfaceFormatIsSupported, {Real(10)}).val == 0.0) GTEST_SKIP() << "no r32float surfaces";
    const int id = Create(2, 2, 10);
    Call(F_SurfaceSetTarget, {Real(id)});
    Graphics::Clear(0xFF000000u | 0x80, 1.0f, 0, 1);
    Call(F_SurfaceResetTarget, {});
    RValue pixel = Call(F_SurfaceGetPixel, {Real(id), Real(0), Real(0)});
    ASSERT_EQ(pixel.kind, VALUE_ARRAY);
    ASSERT_EQ(pixel.pArray->length, 3);
    EXPECT_NEAR(pixel.pArray->m_Array[0].val, 128.0 / 255.0, 1e-3);
    EXPECT_EQ(ErrorOf(F_SurfaceSave, {Real(id), Text("f.png")}),
              "F_SurfaceSave: surface format is surface_r32float but must be surface_rgba8unorm");
}

TEST_F(SurfaceBuiltinsTest, SaveWritesPngInsideTheSaveAreaOnly)
{
    const int id = Create(6, 5);
    Fill(id, 0xFF0000FFu);
    Call(F_SurfaceSave, {Real(id), Text("shots/whole.png")});
    Call(F_SurfaceSavePart, {Real(id), Text("part.png"), Real(1), Real(1), Real(3), Real(2)});
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(PngSize(SaveArea::SavePath("shots/whole.png"), w, h));
    EXPECT_EQ(w, 6u);
    EXPECT_EQ(h, 5u);
    ASSERT_TRUE(PngSize(SaveArea::SavePath("part.png"), w, h));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);

    Call(F_SurfaceSave, {Real(id), Text("../escaped.png")});
    Call(F_SurfaceSave, {Real(id), Text("/tmp/molvane-absolute.png")});
    EXPECT_FALSE(std::ifstream(SaveArea::SavePath("../escaped.png")).good());
    EXPECT_FALSE(std::ifstream("/tmp/molvane-absolute.png").good());
}

TEST_F(SurfaceBuiltinsTest, CopyPartPlacesTheSourceRectangle)
{
    const int source = Create(4, 4);
    const int destination = Create(4, 4);
    Fill(source, kRed);
    Fill(destination, kBlack);
    Call(F_SurfaceCopyPart, {Real(destination), Real(2), Real(2), Real(source), Real(0), Real(0), Real(1), Real(1)});
    EXPECT_EQ(Call(F_SurfaceGetPixelExt, {Real(destination), Real(2), Real(2)}).val, double(kRed));
    EXPECT_EQ(Call(F_SurfaceGetPixelExt, {Real(destination), Real(1), Real(1)}).val, double(kBlack));
    EXPECT_EQ(StackSP, 0);
    EXPECT_EQ(ErrorOf(F_SurfaceCopy, {Real(destination), Real(0), Real(0), Real(77)}),
              "Trying to use non-existing surface.");
}

TEST_F(SurfaceBuiltinsTest, TiledDrawingNeedsARoom)
{
    EXPECT_EQ(ErrorOf(F_DrawSurfaceTiled, {Real(42), Real(0), Real(0)}), "");
}

TEST_F(SurfaceBuiltinsTest, ScreenSavePartIsClippedToTheWindow)
{
    const int oldWidth = g_DeviceWidth, oldHeight = g_DeviceHeight;
    g_DeviceWidth = kWindowWidth;
    g_DeviceHeight = kWindowHeight;
    Call(F_ScreenSavePart, {Text("wide.png"), Real(-10), Real(0), Real(100), Real(20)});
    Call(F_ScreenSavePart, {Text("none.png"), Real(-10), Real(0), Real(5), Real(20)});
    Call(F_ScreenSavePart, {Text("edge.png"), Real(kWindowWidth - 8), Real(kWindowHeight - 4), Real(50), Real(50)});
    g_DeviceWidth = oldWidth;
    g_DeviceHeight = oldHeight;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(PngSize(SaveArea::SavePath("wide.png"), w, h));
    EXPECT_EQ(w, 90u);
    EXPECT_EQ(h, 20u);
    ASSERT_TRUE(PngSize(SaveArea::SavePath("edge.png"), w, h));
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 4u);
    EXPECT_FALSE(std::ifstream(SaveArea::SavePath("none.png")).good());
}

TEST_F(SurfaceBuiltinsTest, LeavingANestedTargetKeepsTheOuterSurfaceOrientation)
{
    const int outer = Create(4, 4);
    const int inner = Create(4, 4);
    Call(F_SurfaceSetTarget, {Real(outer)});
    Call(F_SurfaceSetTarget, {Real(inner)});
    Call(F_SurfaceResetTarget, {});
    EXPECT_EQ(g_RenderTargetActive, -1) << "still drawing into a surface";
    Call(F_SurfaceResetTarget, {});
    EXPECT_EQ(g_RenderTargetActive, 1);
}

}  // namespace
