#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../Renderer/RendererTestContext.h"
#include "BuiltinCalls.h"
#include "Files/Function/Function_Buffer.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Platform/MemoryManager.h"

namespace {

class BufferSurfaces : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        GR_Surface_FreeAll();
        g_currSurfID = 0;
        g_fSuppressErrors = 0;
    }
    void TearDown() override {
        GR_Surface_FreeAll();
        FreeAllBuffers();
    }
    static std::string Pixels(int surface) {
        Texture* texture = GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface));
        const int bytes = GR_Surface_Get_Width(surface) * GR_Surface_Get_Height(surface) * 4;
        auto* pixels = static_cast<char*>(
            Graphics::Surface_GrabRect(texture, 0, 0, GR_Surface_Get_Width(surface), GR_Surface_Get_Height(surface)));
        std::string out(pixels, size_t(bytes));
        MemoryManager::Free(pixels, false);
        return out;
    }
};

TEST_F(BufferSurfaces, PixelsRoundTripAndShortBuffersUploadNothing) {
    const int surface = GR_Surface_Create(4, 2, -1, eTextureFormat_A8R8G8B8);
    ASSERT_GE(surface, 0);
    std::string pattern(32, '\0');
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = char(i * 5 + 1);
    const int source = CreateBuffer(40, buffer_fixed, 1);
    memcpy(GetIBuffer(source)->m_pData + 8, pattern.data(), pattern.size());
    Call(F_BUFFER_Set_Surface, {BufferRef(source), Real(surface), Real(8)});
    EXPECT_EQ(Pixels(surface), pattern);

    Call(F_BUFFER_Set_Surface, {BufferRef(source), Real(surface), Real(9)});
    EXPECT_EQ(Pixels(surface), pattern) << "an offset leaving too few bytes uploads nothing";

    const int target = CreateBuffer(0, buffer_grow, 1);
    Call(F_BUFFER_Get_Surface, {BufferRef(target), Real(surface), Real(4)});
    const IBuffer* grabbed = GetIBuffer(target);
    ASSERT_EQ(grabbed->m_UsedSize, 36);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(grabbed->m_pData) + 4, 32), pattern);
    EXPECT_EQ(grabbed->m_Tell, 36) << "rows are written at the position";

    EXPECT_EQ(RaisedMessage([=] { Call(F_BUFFER_Get_Surface, {BufferRef(target), Real(99), Real(0)}); }),
              "surface does not exist 99");
}

}  // namespace
