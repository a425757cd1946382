#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Files/Platform/TBitmap.h"

namespace {

TEST(BitmapLoader, RawPixelsMakeOneFrame) {
    uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    std::unique_ptr<IBitmapLoader> loader(IBitmapLoader::Create(pixels, 2, 3));
    EXPECT_FALSE(loader->Animated());
    ASSERT_EQ(loader->GetFrameCount(), 1);
    std::unique_ptr<IBitmap> frame(loader->Create(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 2);
    EXPECT_EQ(frame->GetHeight(), 3);
    EXPECT_EQ(frame->GetPixelFormat(), TPixelFormat_32);
    int stride = 0;
    void* bits = frame->LockBits(0, nullptr, &stride);
    EXPECT_EQ(stride, 8);
    EXPECT_EQ(memcmp(bits, pixels, sizeof pixels), 0);
    EXPECT_EQ(loader->Create(1), nullptr);
    EXPECT_EQ(loader->Create(-1), nullptr);
}

TEST(BitmapLoader, FileLoadersHaveNoFrames) {
    std::unique_ptr<IBitmapLoader> byName(IBitmapLoader::Create("sprite.png"));
    std::unique_ptr<IBitmapLoader> byData(IBitmapLoader::Create(nullptr, 0));
    for (IBitmapLoader* loader : {byName.get(), byData.get()}) {
        EXPECT_EQ(loader->GetFrameCount(), 0);
        EXPECT_EQ(loader->Create(0), nullptr);
    }
}

TEST(TBitmap, StrideFollowsWidthAndFormat) {
    struct Case {
        TPixelFormat format;
        int width;
        int stride;
    } cases[] = {{TPixelFormat_1, 9, 1}, {TPixelFormat_4, 9, 4},   {TPixelFormat_8, 9, 9},   {TPixelFormat_15, 9, 18},
                 {TPixelFormat_16, 9, 18}, {TPixelFormat_24, 10, 30}, {TPixelFormat_32, 10, 40}};
    for (const Case& c : cases) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetWidth(c.width);
        EXPECT_EQ(bitmap.GetStride(), c.stride) << c.format;
        EXPECT_EQ(bitmap.GetChangeCount(), 1);
    }
    EXPECT_EQ(GetTPixelFormat(24), TPixelFormat_24);
    EXPECT_EQ(GetTPixelFormat(32), TPixelFormat_32);
    EXPECT_EQ(GetTPixelFormat(7), TPixelFormat_32);
}

TEST(TBitmap, LockBitsAllocatesTheBlockOnce) {
    TBitmap bitmap;
    bitmap.SetWidth(4);
    bitmap.SetHeight(4);
    void* row = nullptr;
    int stride = 0;
    auto* start = static_cast<unsigned char*>(bitmap.LockBits(2, &row, &stride));
    EXPECT_EQ(bitmap.GetSize(), 16 * 4 + 52);
    EXPECT_EQ(start, reinterpret_cast<unsigned char*>(bitmap.GetDIB()) + 52);
    EXPECT_EQ(row, start + 32);
    EXPECT_EQ(stride, 16);
    EXPECT_EQ(bitmap.LockBits(0, nullptr, nullptr), start);
    bitmap.Clear();
    EXPECT_EQ(bitmap.GetDIB(), nullptr);
}

TEST(TBitmap, FromBitmapCopiesBlockAndPixels) {
    TBitmap source;
    source.SetPixelFormat(TPixelFormat_24);
    source.SetWidth(2);
    source.SetHeight(2);
    auto* bits = static_cast<unsigned char*>(source.LockBits(0, nullptr, nullptr));
    for (int i = 0; i < 12; ++i) bits[i] = uint8_t(i + 1);

    TBitmap copy;
    copy.FromBitmap(&source);
    ASSERT_NE(copy.GetDIB(), nullptr);
    EXPECT_NE(copy.GetDIB(), source.GetDIB());
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(copy.GetHeight(), 2);
    EXPECT_EQ(copy.GetPixelFormat(), TPixelFormat_24);
    EXPECT_EQ(copy.GetStride(), 6);
    EXPECT_EQ(memcmp(copy.LockBits(0, nullptr, nullptr), bits, 12), 0);

    TBitmap empty;
    copy.FromBitmap(&empty);
    EXPECT_EQ(copy.GetDIB(), nullptr);
}

}  // namespace
