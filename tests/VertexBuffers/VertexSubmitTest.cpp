#include <gtest/gtest.h>

#include "../Renderer/RendererTestContext.h"
#include "VertexFixture.h"

namespace {

class VertexSubmit : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        RegisterVertexBuiltins();
    }

    void TearDown() override
    {
        Graphics::Flush();
        for (int index : m_buffers) FreeBufferVertex(index);
    }

    // A closed buffer of count vertices of the 2D position + colour format.
    RValue Triangles(std::initializer_list<float> xy, uint32_t colour)
    {
        CallBuiltin("vertex_format_begin");
        CallBuiltin("vertex_format_add_position");
        CallBuiltin("vertex_format_add_colour");
        const RValue format = CallBuiltin("vertex_format_end");
        const RValue buffer = CallBuiltin("vertex_create_buffer");
        m_buffers.push_back(RefIndex(buffer));
        CallBuiltin("vertex_begin", {buffer, format});
        for (auto it = xy.begin(); it != xy.end(); it += 2) {
            CallBuiltin("vertex_position", {buffer, Num(it[0]), Num(it[1])});
            CallBuiltin("vertex_colour", {buffer, Num(colour), Num(1)});
        }
        CallBuiltin("vertex_end", {buffer});
        return buffer;
    }

    std::vector<int> m_buffers;
};

TEST_F(VertexSubmit, TriangleIsDrawnUnfrozenAndFrozen)
{
    for (bool freeze : {false, true}) {
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        const RValue buffer = Triangles({10, 10, 110, 10, 10, 110}, 0x0000FF);
        if (freeze) {
            EXPECT_EQ(CallBuiltin("vertex_freeze", {buffer}).val, 0.0);
        }
        CallBuiltin("vertex_submit", {buffer, Num(PT_TRIANGLELIST), Num(-1)});
        Graphics::Flush();
        EXPECT_EQ(Pixel(30, 30), kRed) << freeze;
        EXPECT_EQ(Pixel(100, 100), kBlack) << freeze;
        EXPECT_EQ(Pixel(5, 30), kBlack) << freeze;
    }
}

TEST_F(VertexSubmit, LargeTriangleListIsSplitAndStripIsRefused)
{
    CallBuiltin("vertex_format_begin");
    for (const char* add : {"vertex_format_add_position_3d", "vertex_format_add_normal", "vertex_format_add_colour",
                            "vertex_format_add_texcoord"})
        CallBuiltin(add);
    const RValue format = CallBuiltin("vertex_format_end");
    const RValue buffer = CallBuiltin("vertex_create_buffer");
    m_buffers.push_back(RefIndex(buffer));
    ZubKez_vertex_begin(RefIndex(buffer), RefIndex(format));
    for (int i = 0; i < 20000; ++i) {
        ZubKez_vertex_position_3d(RefIndex(buffer), 0, 0, 0);
        ZubKez_vertex_normal(RefIndex(buffer), 0, 0, 1);
        ZubKez_vertex_colour(RefIndex(buffer), 0xFFFFFF, 1);
        ZubKez_vertex_texcoord(RefIndex(buffer), 0, 0);
    }
    ZubKez_vertex_end(RefIndex(buffer));
    CallBuiltin("vertex_submit", {buffer, Num(PT_TRIANGLELIST), Num(-1)});
    EXPECT_EQ(DrawsSinceSetUp(), 1);
    EXPECT_EQ(g_LastDrawArraysCount, 16383);
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 2);
    EXPECT_EQ(g_LastDrawArraysCount, 3617);
    CallBuiltin("vertex_submit", {buffer, Num(PT_TRIANGLESTRIP), Num(-1)});
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 2);
}

TEST_F(VertexSubmit, OffsetAndCountAreClampedToTheVertices)
{
    const RValue buffer = Triangles({0, 0, 1, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}, 0xFFFFFF);
    for (bool freeze : {false, true}) {
        if (freeze) CallBuiltin("vertex_freeze", {buffer});
        const int before = DrawsSinceSetUp();
        CallBuiltin("vertex_submit_ext", {buffer, Num(PT_POINTLIST), Num(-1), Num(2), Num(100)});
        Graphics::Flush();
        EXPECT_EQ(DrawsSinceSetUp(), before + 1) << freeze;
        EXPECT_EQ(g_LastDrawArraysCount, 8) << freeze;
        CallBuiltin("vertex_submit_ext", {buffer, Num(PT_POINTLIST), Num(-1), Num(10), Num(100)});
        Graphics::Flush();
        EXPECT_EQ(DrawsSinceSetUp(), before + 1) << freeze;
    }
}

TEST_F(VertexSubmit, SubmitAndFreezeErrors)
{
    const RValue buffer = Triangles({0, 0, 1, 0, 0, 1}, 0xFFFFFF);
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_submit_ext", {buffer, Num(4), Num(-1), Num(-1), Num(3)}); }),
              "vertex_submit_ext: offset cannot be a negative number!");
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_submit", {buffer, Num(7), Num(-1)}); }),
              "vertex_submit: Primitive type error.");
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_submit", {buffer, Num(4), Num(1 << 20)}); }),
              "vertex_submit: trying to use a texture that does not exist");
    CallBuiltin("vertex_freeze", {buffer});
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_freeze", {buffer}); }),
              "vertex_freeze: Illegal vertex buffer specified.");
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_submit", {buffer, Num(PT_TRIANGLEFAN), Num(-1)}); }),
              "vertex_submit: Primitive type error.");
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_position", {buffer, Num(0), Num(0)}); }),
              "VERTEX BUILDER: Illegal vertex buffer specified.");
    const RValue fresh = CallBuiltin("vertex_create_buffer");
    m_buffers.push_back(RefIndex(fresh));
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_submit", {fresh, Num(4), Num(-1)}); }),
              "vertex_submit: Must finish with vertex_end() before submitting.");
}

}  // namespace
