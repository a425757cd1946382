#include <gtest/gtest.h>

#include <cstring>

#include "VertexFixture.h"

namespace {

class VertexBuffers : public VertexTest {
protected:
    void SetUp() override
    {
        VertexTest::SetUp();
        m_format = MakeFormat({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"});
        m_buffer = NewBuffer();
    }

    void Begin() { CallBuiltin("vertex_begin", {m_buffer, m_format}); }
    Buffer_Vertex* Buffer() const { return GetBufferVertex(RefIndex(m_buffer)); }
    int Index() const { return RefIndex(m_buffer); }

    RValue m_format{};
    RValue m_buffer{};
};

TEST_F(VertexBuffers, CapacityOfNewBuffersAndGrowth)
{
    EXPECT_EQ(CallBuiltin("vertex_get_buffer_size", {m_buffer}).val, 32768.0);
    const RValue small = CallBuiltin("vertex_create_buffer_ext", {Num(10)});
    m_buffers.push_back(RefIndex(small));
    EXPECT_EQ(CallBuiltin("vertex_get_buffer_size", {small}).val, 256.0);
    Begin();
    for (int i = 0; i < 32768 / 20 + 1; ++i) {
        CallBuiltin("vertex_position", {m_buffer, Num(i), Num(i)});
        CallBuiltin("vertex_colour", {m_buffer, Num(0xFFFFFF), Num(1)});
        CallBuiltin("vertex_texcoord", {m_buffer, Num(0), Num(0)});
    }
    EXPECT_EQ(Buffer()->capacity, 32768u + 16384u + 20u);
    EXPECT_EQ(Buffer()->vertexCount, 32768 / 20 + 1);
    EXPECT_EQ(CallBuiltin("vertex_get_number", {m_buffer}).val, 1639.0);
}

TEST_F(VertexBuffers, ValidatingWritersPlaceValuesByElement)
{
    Begin();
    CallBuiltin("vertex_position", {m_buffer, Num(1), Num(2)});
    testing::internal::CaptureStdout();
    CallBuiltin("vertex_texcoord", {m_buffer, Num(0.5), Num(0.25)});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "warning - vertex_texcoord - vertex buffer is being filled out of order, should be filled in same "
              "order as format declaration\n");
    CallBuiltin("vertex_colour", {m_buffer, Num(255), Num(0.5)});
    CallBuiltin("vertex_position", {m_buffer, Num(3), Num(4)});
    CallBuiltin("vertex_argb", {m_buffer, Num(0x80112233)});
    EXPECT_EQ(Buffer()->used, 20u);
    EXPECT_EQ(Buffer()->vertexCount, 1);
    const uint8_t* v = Buffer()->data;
    float floats[2];
    memcpy(floats, v + 12, 8);
    EXPECT_EQ(floats[0], 0.5f);
    EXPECT_EQ(floats[1], 0.25f);
    EXPECT_EQ(std::vector<int>(v + 8, v + 12), (std::vector<int>{255, 0, 0, 127}));
    EXPECT_EQ(std::vector<int>(v + 28, v + 32), (std::vector<int>{17, 34, 51, 128}));
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_position", {m_buffer, Num(0), Num(0)}); }),
              "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_normal", {m_buffer, Num(0), Num(0), Num(0)}); }),
              "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_end", {m_buffer}); }), "Must finish writing vertex before end.");
}

TEST_F(VertexBuffers, StateErrors)
{
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_position", {m_buffer, Num(0), Num(0)}); }),
              "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_begin", {m_buffer, Num(0x7000000)}); }),
              "Illegal vertex format specified");
    Begin();
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_freeze", {m_buffer}); }),
              "vertex_freeze: must end the vertex builder first");
    CallBuiltin("vertex_end", {m_buffer});
    CallBuiltin("vertex_delete_buffer", {m_buffer});
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_delete_buffer", {m_buffer}); }),
              "vertex_delete_buffer: Invalid vertex buffer specified");
    EXPECT_EQ(CallBuiltin("vertex_buffer_exists", {m_buffer}).val, 0.0);
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_begin", {m_buffer, m_format}); }), "Illegal vertex buffer specified");
}

TEST_F(VertexBuffers, FastFormsAppendInCallOrder)
{
    Setup_VertexBufferFunctions(false);
    Begin();
    CallBuiltin("vertex_position", {m_buffer, Num(1), Num(2)});
    ZubKez_vertex_colour(Index(), 0x0000FF, 2.0f);
    ZubKez_vertex_texcoord(Index(), 0, 1);
    ZubKez_vertex_position(Index(), 5, 6);
    EXPECT_EQ(Buffer()->vertexCount, 1);
    EXPECT_EQ(Buffer()->used, 28u);
    EXPECT_EQ(Buffer()->data[11], 255);
}

// A stale or hostile index never reaches memory outside a buffer, in either form.
TEST_F(VertexBuffers, FastWritersRefuseBadIndices)
{
    Setup_VertexBufferFunctions(false);
    Begin();
    const int stale = Index();
    CallBuiltin("vertex_delete_buffer", {m_buffer});
    for (int index : {stale, -1, 0x7FFFFFFF, 1 << 20}) {
        EXPECT_EQ(ErrorOf([&] { ZubKez_vertex_position(index, 1, 2); }),
                  "VERTEX BUILDER: Illegal vertex buffer specified.")
            << index;
        EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_float4", {Num(index), Num(1), Num(2), Num(3), Num(4)}); }),
                  "VERTEX BUILDER: Illegal vertex buffer specified.")
            << index;
        EXPECT_EQ(ErrorOf([&] { ZubKez_Vertex_Submit(index, 4, -1, 0, -1); }),
                  "Vertex Submit being passed an invalid buffer index")
            << index;
    }
    const RValue closed = NewBuffer();
    CallBuiltin("vertex_begin", {closed, m_format});
    CallBuiltin("vertex_end", {closed});
    EXPECT_EQ(ErrorOf([&] { ZubKez_Vertex_Submit(RefIndex(closed), 4, -1, -5, 3); }),
              "vertex_submit_ext: offset cannot be a negative number!");
    EXPECT_EQ(ErrorOf([&] { ZubKez_vertex_ubyte4(RefIndex(closed), 1, 2, 3, 4); }),
              "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
}

// Writing more than the format's stride per element still stays inside the capacity.
TEST_F(VertexBuffers, FastWritersGrowForValuesWiderThanTheFormat)
{
    const RValue colourOnly = MakeFormat({"vertex_format_add_colour"});
    const RValue small = CallBuiltin("vertex_create_buffer_ext", {Num(0)});
    m_buffers.push_back(RefIndex(small));
    CallBuiltin("vertex_begin", {small, colourOnly});
    for (int i = 0; i < 100; ++i) ZubKez_vertex_float4(RefIndex(small), 1, 2, 3, 4);
    const Buffer_Vertex* buffer = GetBufferVertex(RefIndex(small));
    EXPECT_EQ(buffer->used, 1600u);
    EXPECT_GE(buffer->capacity, buffer->used);
}

TEST_F(VertexBuffers, CopyFromAnotherBufferTakesTheAvailableVertices)
{
    Begin();
    for (int i = 0; i < 10; ++i) {
        ZubKez_vertex_position(Index(), float(i), 0);
        ZubKez_vertex_colour(Index(), 0, 1);
        ZubKez_vertex_texcoord(Index(), 0, 0);
    }
    CallBuiltin("vertex_end", {m_buffer});
    const RValue to = CallBuiltin("vertex_create_buffer_ext", {Num(0)});
    m_buffers.push_back(RefIndex(to));
    CallBuiltin("vertex_update_buffer_from_vertex", {to, Num(0), m_buffer, Num(4), Num(100)});
    const Buffer_Vertex* copy = GetBufferVertex(RefIndex(to));
    EXPECT_EQ(copy->vertexCount, 6);
    EXPECT_EQ(copy->used, 120u);
    float x = 0;
    memcpy(&x, copy->data + 100, 4);
    EXPECT_EQ(x, 9.0f);
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_update_buffer_from_vertex", {to, Num(0), to}); }),
              "vertex_update_buffer_from_vertex: source and destination cannot be the same vertex buffer");
    const RValue other = MakeFormat({"vertex_format_add_position"});
    const RValue third = NewBuffer();
    CallBuiltin("vertex_begin", {third, other});
    CallBuiltin("vertex_end", {third});
    EXPECT_EQ(ErrorOf([&] { CallBuiltin("vertex_update_buffer_from_vertex", {to, Num(0), third}); }),
              "vertex_update_buffer_from_vertex: source and destination vertex buffers must use the same vertex "
              "format");
}

}  // namespace
