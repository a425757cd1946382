#include <gtest/gtest.h>

#include <cstring>

#include "Files/Support/Support_Hash.h"
#include "Platform/MemoryManager.h"
#include "RendererTestContext.h"

namespace {

using VertexBatchingTest = RendererTest;

TEST_F(VertexBatchingTest, SpritesWithOneTextureShareOneDraw) {
    SolidTexture other(kWhite);
    Graphics::DrawQuad(m_white->Get(), 10, 20, 50, 60, 0, 0, 1, 1, kRed);
    Graphics::DrawQuad(m_white->Get(), 100, 20, 140, 60, 0, 0, 1, 1, kGreen);
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 1);
    EXPECT_EQ(g_LastDrawArraysCount, 12);

    // The quads cover exactly their rectangles.
    EXPECT_EQ(Pixel(10, 20), kRed);
    EXPECT_EQ(Pixel(49, 59), kRed);
    EXPECT_EQ(Pixel(50, 40), kBlack);
    EXPECT_EQ(Pixel(30, 60), kBlack);
    EXPECT_EQ(Pixel(9, 40), kBlack);
    EXPECT_EQ(Pixel(120, 40), kGreen);

    Graphics::DrawQuad(m_white->Get(), 0, 0, 8, 8, 0, 0, 1, 1, kRed);
    Graphics::DrawQuad(other.Get(), 0, 0, 8, 8, 0, 0, 1, 1, kRed);
    Graphics::DrawQuad(m_white->Get(), 0, 0, 8, 8, 0, 0, 1, 1, kRed);
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 4) << "each change of texture closes the batch";
}

TEST_F(VertexBatchingTest, StripsAreJoinedWithDegenerateTriangles) {
    Strip(m_white->Get(), 10, 10, 30, 30, kRed);
    Strip(m_white->Get(), 60, 10, 80, 30, kGreen);
    EXPECT_EQ(g_CurrentVertexCount, 10);
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 1);
    EXPECT_EQ(g_LastDrawArraysCount, 10);
    const auto* v = reinterpret_cast<const VertexPosCol*>(SrcVerts);
    EXPECT_EQ(memcmp(&v[4], &v[3], sizeof *v), 0);
    EXPECT_EQ(memcmp(&v[5], &v[6], sizeof *v), 0);

    EXPECT_EQ(Pixel(20, 20), kRed);
    EXPECT_EQ(Pixel(70, 20), kGreen);
    EXPECT_EQ(Pixel(45, 20), kBlack) << "nothing is drawn between the strips";
}

TEST_F(VertexBatchingTest, OddStripGetsThreeJoiningSlots) {
    auto* first = static_cast<VertexPosCol*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, m_white->Get(), 16, 5));
    for (int i = 0; i < 5; ++i) first[i] = {float(i), 0, 0, kRed};
    Strip(m_white->Get(), 60, 10, 80, 30, kGreen);
    EXPECT_EQ(g_CurrentVertexCount, 5 + 3 + 4);
    Graphics::Flush();
    const auto* v = reinterpret_cast<const VertexPosCol*>(SrcVerts);
    EXPECT_EQ(memcmp(&v[5], &v[4], sizeof *v), 0);
    EXPECT_EQ(memcmp(&v[6], &v[8], sizeof *v), 0);
    EXPECT_EQ(memcmp(&v[7], &v[8], sizeof *v), 0);
    EXPECT_EQ(Pixel(70, 20), kGreen);
}

TEST_F(VertexBatchingTest, LineStripsAndFansAreNeverMerged) {
    for (int prim : {PT_LINESTRIP, PT_TRIANGLEFAN}) {
        const int before = g_DrawArraysCalls;
        for (int i = 0; i < 2; ++i) {
            auto* v = static_cast<VertexPosCol*>(Graphics::AllocVerts(prim, nullptr, 16, 3));
            v[0] = {0, 0, 0, kRed};
            v[1] = {5, 0, 0, kRed};
            v[2] = {5, 5, 0, kRed};
        }
        Graphics::Flush();
        EXPECT_EQ(g_DrawArraysCalls - before, 2) << prim;
    }
}

TEST_F(VertexBatchingTest, FreeVertsGivesBackTheLastVertices) {
    Graphics::AllocVerts(PT_TRIANGLELIST, m_white->Get(), 16, 6);
    EXPECT_EQ(Graphics::FreeVerts(2), 4);
    EXPECT_EQ(g_CurrentVertexCount, 4);
    Graphics::Flush();
    EXPECT_EQ(g_LastDrawArraysCount, 4);
}

TEST_F(VertexBatchingTest, StateChangeDrawsTheEarlierSpriteFirst) {
    Graphics::DrawQuad(m_white->Get(), 0, 0, 20, 20, 0, 0, 1, 1, kRed);
    g_States.SetRenderState(24, 0);  // writes no colour
    Graphics::DrawQuad(m_white->Get(), 40, 0, 60, 20, 0, 0, 1, 1, kRed);
    g_States.SetRenderState(24, 15);
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 2);
    EXPECT_EQ(Pixel(10, 10), kRed);
    EXPECT_EQ(Pixel(50, 10), kBlack);
}

TEST_F(VertexBatchingTest, LargeRequestGrowsMemoryToThePowerOfTwoAbove) {
    MemoryManager::Free(SrcVerts, false);
    SrcVerts = nullptr;
    g_sizeSrcVerts = 0;
    for (int stride : {24, 36}) {
        Graphics::AllocVerts(PT_TRIANGLELIST, m_white->Get(), stride, 20000);
        EXPECT_EQ(g_sizeSrcVerts, int(NextPowerOfTwo(20000u * uint32_t(stride)))) << stride;
        Graphics::ResetVBuffers();
    }
}

TEST_F(VertexBatchingTest, ThousandsOfSpritesFitOneDrawOnceMemoryHasGrown) {
    MemoryManager::Free(SrcVerts, false);
    SrcVerts = nullptr;
    g_sizeSrcVerts = 0;
    int draws = 0;
    for (int frame = 0; frame < 3; ++frame) {
        const int before = g_DrawArraysCalls;
        for (int i = 0; i < 2000; ++i) Graphics::DrawQuad(m_white->Get(), 0, 0, 4, 4, 0, 0, 1, 1, kRed);
        Graphics::Flush();
        draws = g_DrawArraysCalls - before;
    }
    EXPECT_EQ(draws, 1);
}

// Thousands of 1x1 quads alternating red and green over whole rows, so the
// batches span several indexed draws; each quad still covers exactly its
// pixel.
TEST_F(VertexBatchingTest, LongQuadBatchesCoverEachCellAcrossTheirDraws) {
    const int quads = 2 * 2048 + 17;
    for (int i = 0; i < quads; ++i) {
        const float x = float(i % kWindowWidth), y = float(i / kWindowWidth);
        Graphics::DrawQuad(m_white->Get(), x, y, x + 1, y + 1, 0, 0, 1, 1, i % 2 == 0 ? kRed : kGreen);
    }
    Graphics::Flush();
    for (int i : {0, 1, 2047, 2048, 2049, 2730, 2731, 4095, 4096, quads - 1})
        EXPECT_EQ(Pixel(i % kWindowWidth, i / kWindowWidth), i % 2 == 0 ? kRed : kGreen) << i;
    EXPECT_EQ(Pixel(quads % kWindowWidth, quads / kWindowWidth), kBlack);
}

// Triangles that are no quads, in one batch with quads, are drawn as given.
TEST_F(VertexBatchingTest, TrianglesThatAreNoQuadsDrawAsGiven) {
    struct TexturedVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    Graphics::DrawQuad(m_white->Get(), 0, 0, 10, 10, 0, 0, 1, 1, kRed);
    auto* v = static_cast<TexturedVertex*>(Graphics::AllocVerts(PT_TRIANGLELIST, m_white->Get(), 24, 6));
    v[0] = {20, 0, 0, kGreen, 0, 0};
    v[1] = {40, 0, 0, kGreen, 0, 0};
    v[2] = {20, 20, 0, kGreen, 0, 0};
    v[3] = {60, 0, 0, kGreen, 0, 0};
    v[4] = {80, 0, 0, kGreen, 0, 0};
    v[5] = {60, 20, 0, kGreen, 0, 0};
    Graphics::DrawQuad(m_white->Get(), 90, 0, 100, 10, 0, 0, 1, 1, kRed);
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 1);
    EXPECT_EQ(Pixel(5, 5), kRed);
    EXPECT_EQ(Pixel(22, 2), kGreen);
    EXPECT_EQ(Pixel(38, 18), kBlack) << "only the triangle's half of its square";
    EXPECT_EQ(Pixel(62, 2), kGreen);
    EXPECT_EQ(Pixel(50, 5), kBlack);
    EXPECT_EQ(Pixel(95, 5), kRed);
}

TEST_F(VertexBatchingTest, ColourArrays) {
    const uint32_t* white = Graphics::GetColourArray(0xFFFFFF, 1.0f);
    EXPECT_EQ(white, Graphics::GetColourArray(0xFFFFFF, 2.0f));
    EXPECT_EQ(white[3], 0xFFFFFFFFu);
    const uint32_t* half = Graphics::GetColourArray(0xFF0000, 0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(half[i], 0x7FFF0000u);
    g_MarkVerts = true;
    const uint32_t* marked = Graphics::GetColourArray(0x123456, 1.0f);
    EXPECT_EQ(marked[0], 0xFF123456u);
    EXPECT_EQ(marked[1], 0xFF123457u);
    EXPECT_EQ(marked[2], 0xFF133456u);
    EXPECT_EQ(marked[3], 0xFF133457u);
    g_MarkVerts = false;
}

}  // namespace
