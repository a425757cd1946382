// Sprites made while the game runs: from files, "data:" texts, downloads and
// surfaces; copies, merges, deletion and saving.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../BufferBuiltins/BuiltinCalls.h"
#include "../Http/HttpStub.h"
#include "../Renderer/RendererTestContext.h"
#include "../Rooms/SaveArea.h"
#include "Files/Code/Code_Error.h"
#include "Files/IO/LoadSave.h"
#include "Files/Function/Function_Http.h"
#include "Files/Code/Code_Array.h"
#include "Files/Function/Function_Sprite_Info.h"
#include "Files/Function/Function_Sprite_Prefetch.h"
#include "Files/Graphics_API/Image_Resample.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Function/Function_Sprite_Resource.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Sprite/Sprite_Runtime.h"
#include "Files/Support/Support_Encoding.h"
#include "Platform/JobManager.h"

namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Num(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

RValue Text(const std::string& text)
{
    RValue v{};
    ZubSetString(&v, text.c_str());
    return v;
}

RValue Exec(Builtin function, std::vector<RValue> args)
{
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    function(result, nullptr, nullptr, int(args.size()), args.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
}

std::string ErrorOf(Builtin function, std::vector<RValue> args)
{
    try {
        Exec(function, std::move(args));
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

// The sprite index of a reference result (or a plain number).
int IndexOf(const RValue& value) { return value.kind == VALUE_REF ? value.v32 : int(value.val); }

// RGBA pixels of a w x h image: opaque red, with the listed pixels (x, y)
// pure white.
std::vector<uint8_t> RedImage(int w, int h, std::initializer_list<std::pair<int, int>> white = {})
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {255, 0, 0, 255});
    for (auto [x, y] : white)
        for (int c = 0; c < 3; ++c) rgba[size_t((y * w + x) * 4 + c)] = 255;
    return rgba;
}

class RuntimeSprites : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (HasFatalFailure()) return;
        Sprite_Init();
        m_save.Open();
        g_httpConnectTimeout = 60000;
    }
    void TearDown() override
    {
        Wait(0);
        Sprite_Init();
        GR_Surface_FreeAll();
        m_save.Close();
    }

    static void SavePng(const char* name, const std::vector<uint8_t>& rgba, int w, int h)
    {
        ASSERT_TRUE(WritePNG32(name, rgba.data(), w, h, nullptr));
    }

    // The async stage until `count` events arrived (5 s at most).
    static std::vector<AsyncEvent> Wait(size_t count)
    {
        std::vector<AsyncEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            for (AsyncEvent& event : RunAsyncOnce()) events.push_back(std::move(event));
            if (events.size() >= count && (count > 0 || g_pHttpHead == nullptr)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events;
    }

    static int Add(const std::string& name, int frames, int removeBack = 0)
    {
        return IndexOf(Exec(F_SpriteAdd, {Text(name), Num(frames), Num(removeBack), Num(0), Num(0), Num(0)}));
    }

    static int Surface(int w, int h, uint32_t rgba)
    {
        const int id = GR_Surface_Create(w, h, -1, eTextureFormat(6));
        std::vector<uint32_t> pixels(size_t(w * h), rgba);
        Graphics::Surface_SetRect(pixels.data(), GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)), 0, 0, w, h);
        return id;
    }

    SaveArea m_save;
};

TEST_F(RuntimeSprites, LoadersTellTheFormatByContentAndCutStrips)
{
    SavePng("strip.jpg", RedImage(100, 4), 100, 4);
    SavePng("tiny.png", RedImage(2, 2), 2, 2);
    std::string encoded;
    {
        int size = 0;
        void* bytes = LoadSave::ReadSaveFile("tiny.png", &size);
        ASSERT_NE(bytes, nullptr);
        encoded.resize(size_t(size) * 2 + 8);
        base64_encode(bytes, size, encoded.data(), int(encoded.size()));
        encoded.resize(strlen(encoded.c_str()));
        MemoryManager::Free(bytes, false);
    }
    const struct {
        std::string name;
        int frames;
        int width;  // -1: not loaded
        int count;
    } cases[] = {
        {"strip.jpg", 3, 33, 3},
        {"strip.jpg", 0, 100, 1},
        {"data:image/png;base64," + encoded, 1, 2, 1},
        {"data:image/png;base64" + encoded, 1, -1, 0},
        {"missing.png", 1, -1, 0},
        {"../outside.png", 1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        const int before = g_NumberOfSprites;
        const int index = Add(c.name, c.frames);
        if (c.width < 0) {
            EXPECT_EQ(index, -1);
            EXPECT_EQ(g_NumberOfSprites, before);
            continue;
        }
        ASSERT_TRUE(Sprite_Exists(index));
        const CSprite* sprite = Sprite_Data(index);
        EXPECT_EQ(sprite->width, c.width);
        EXPECT_EQ(sprite->height, c.frames == 1 ? 2 : 4);
        EXPECT_EQ(sprite->numFrames, c.count);
        EXPECT_EQ(sprite->bitmaps.size(), size_t(c.count));
        EXPECT_EQ(std::string(Sprite_Name(index)), "__newsprite" + std::to_string(index));
        EXPECT_EQ(Sprite_Find(Sprite_Name(index)), index);
    }
    EXPECT_TRUE(Wait(0).empty()) << "sprite_add posts no event";
}

TEST_F(RuntimeSprites, RemovingTheBackgroundClearsEveryPixelOfTheBottomLeftColour)
{
    SavePng("white.png", RedImage(4, 4, {{0, 3}, {2, 1}}), 4, 4);
    const CSprite* kept = Sprite_Data(Add("white.png", 1, 0));
    const CSprite* removed = Sprite_Data(Add("white.png", 1, 1));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(removed, nullptr);
    auto alpha = [](const CSprite* s, int x, int y) { return s->bitmaps[0]->GetData().pixels[y * 4 + x] >> 24; };
    EXPECT_EQ(alpha(kept, 0, 3), 255u);
    EXPECT_EQ(alpha(kept, 2, 1), 255u);
    EXPECT_EQ(alpha(removed, 0, 3), 0u);
    EXPECT_EQ(alpha(removed, 2, 1), 0u);
    EXPECT_EQ(alpha(removed, 1, 1), 255u);
}

TEST_F(RuntimeSprites, AddExtReportsAMissingFileThroughTheEvent)
{
    const RValue result = Exec(F_SpriteAddExt, {Text("nothing.png"), Num(1), Num(0), Num(0), Num(0)});
    EXPECT_EQ(IndexOf(result), -1);
    EXPECT_EQ(g_NumberOfSprites, 0);
    const std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, 60);
    EXPECT_EQ(events[0]["filename"], "nothing.png");
    EXPECT_EQ(events[0]["id"], "-1");
    EXPECT_EQ(events[0]["status"], "-3");
    EXPECT_EQ(events[0]["http_status"], "0");
}

TEST_F(RuntimeSprites, DownloadsReportTheHttpStatusAndFillTheSprite)
{
    HttpStub stub;
    const int missing = Add(stub.Url("/status/404"), 1);
    ASSERT_GE(missing, 0);
    std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["http_status"], "404");
    EXPECT_EQ(events[0]["status"], "0") << "a body arrived, so the status stays 0";
    EXPECT_EQ(events[0]["id"], std::to_string(missing));
    EXPECT_EQ(Sprite_Data(missing)->numFrames, 0);

    const int garbage = Add(stub.Url("/echo"), 1);
    events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["http_status"], "200");
    EXPECT_EQ(events[0]["status"], "0") << "an undecodable body is only logged";
    EXPECT_EQ(Sprite_Data(garbage)->numFrames, 0);
}

TEST_F(RuntimeSprites, DeleteKeepsDataFileSpritesAndRefusesEmptySlots)
{
    Sprite_AddEmpty();
    g_OriginalNumberOfSprites = 1;
    SavePng("one.png", RedImage(2, 2), 2, 2);
    const int added = Add("one.png", 1);
    const std::string name = Sprite_Name(added);
    EXPECT_EQ(Exec(F_SpriteDelete, {Num(0)}).val, -1.0);
    EXPECT_TRUE(Sprite_Exists(0));
    EXPECT_EQ(Exec(F_SpriteDelete, {Num(added)}).val, 1.0);
    EXPECT_FALSE(Sprite_Exists(added));
    EXPECT_EQ(Sprite_Find(name.c_str()), -1);
    EXPECT_NE(ErrorOf(F_SpriteDelete, {Num(added)}).find("invalid reference"), std::string::npos);
    g_OriginalNumberOfSprites = 0;
}

TEST_F(RuntimeSprites, QueriesOfMissingSprites)
{
    SavePng("q.png", RedImage(6, 3), 6, 3);
    const int index = Add("q.png", 1);
    EXPECT_EQ(Exec(F_SpriteGetWidth, {Num(1000)}).val, -1.0);
    EXPECT_EQ(Exec(F_SpriteGetNumber, {Num(1000)}).val, -1.0);
    EXPECT_EQ(std::string(Exec(F_SpriteGetName, {Num(1000)}).pRefString->get()), "<undefined>");
    EXPECT_NE(ErrorOf(F_SpriteGetHeight, {Num(1000)}).find("invalid reference"), std::string::npos);
    RValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    EXPECT_EQ(Exec(F_SpriteExists, {undefined}).val, 0.0);
    EXPECT_EQ(Exec(F_SpriteExists, {Num(index)}).val, 1.0);
    EXPECT_EQ(Exec(F_SpriteGetHeight, {Num(index)}).val, 3.0);
}

TEST_F(RuntimeSprites, KindAndSourceRefusals)
{
    const int swf = Sprite_AddEmpty();
    Sprite_Data(swf)->type = SPRITE_TYPE_SWF;
    const int skeleton = Sprite_AddEmpty();
    Sprite_Data(skeleton)->type = SPRITE_TYPE_SKELETON;
    const int bare = Sprite_AddEmpty();
    const int surface = Surface(4, 4, 0xFF00FF00u);
    const struct {
        Builtin function;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {F_SpriteDuplicate, {Num(swf)}, "sprite_duplicate: not supported for vector sprites"},
        {F_SpriteDuplicate, {Num(skeleton)}, "sprite_duplicate: not supported for skeleton based sprites"},
        {F_SpriteAddFromSurface,
         {Num(bare), Num(surface), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0)},
         "sprite_add_from_surface() requires the destination sprite to have been duplicated"},
        {F_SpriteAssign, {Num(swf), Num(bare)},
         "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite"},
        {F_SpriteMerge, {Num(bare), Num(skeleton)},
         "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
        {F_SpriteSave, {Num(swf), Num(0), Text("x.png")}, "sprite_save: not supported for vector sprites"},
        {F_SpriteMerge, {Num(bare), Num(bare)},
         "sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.function, c.args), c.error);
}

TEST_F(RuntimeSprites, SurfaceFramesMergeAndSaveAsAStrip)
{
    const int before = g_NumberOfSprites;
    EXPECT_EQ(IndexOf(Exec(F_SpriteCreateFromSurface, {Num(0), Num(0), Num(0), Num(0), Num(4), Num(0), Num(0),
                                                       Num(0), Num(0)})),
              -1);
    EXPECT_EQ(g_NumberOfSprites, before);

    const int green = Surface(8, 8, 0xFF00FF00u);  // bytes R G B A: opaque green
    const int blue = Surface(4, 4, 0xFFFF0000u);
    const int index = IndexOf(Exec(F_SpriteCreateFromSurface, {Num(green), Num(2), Num(2), Num(4), Num(4), Num(0),
                                                                Num(0), Num(1), Num(2)}));
    ASSERT_TRUE(Sprite_Exists(index));
    CSprite* sprite = Sprite_Data(index);
    EXPECT_EQ(sprite->width, 4);
    EXPECT_EQ(sprite->xorigin, 1);
    EXPECT_EQ(sprite->yorigin, 2);
    Exec(F_SpriteAddFromSurface, {Num(index), Num(blue), Num(0), Num(0), Num(2), Num(2), Num(0), Num(0)});
    EXPECT_EQ(sprite->numFrames, 2);
    EXPECT_EQ(sprite->bitmaps[1]->GetWidth(), 4) << "stretched to the sprite's size";

    const int copy = IndexOf(Exec(F_SpriteDuplicate, {Num(index)}));
    Exec(F_SpriteMerge, {Num(copy), Num(index)});
    EXPECT_EQ(Sprite_Data(copy)->numFrames, 4);

    Exec(F_SpriteSaveStrip, {Num(copy), Text("strip.png")});
    const int loaded = Add("strip.png", 4);
    ASSERT_GE(loaded, 0);
    const CSprite* strip = Sprite_Data(loaded);
    EXPECT_EQ(strip->width, 4);
    EXPECT_EQ(strip->numFrames, 4);
    EXPECT_EQ(strip->bitmaps[0]->GetData().pixels[0], 0xFF00FF00u);
    EXPECT_EQ(strip->bitmaps[3]->GetData().pixels[0], 0xFF0000FFu);

    Exec(F_SpriteSave, {Num(index), Num(1), Text("frame.png")});
    const CSprite* frame = Sprite_Data(Add("frame.png", 1));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->bitmaps[0]->GetData().pixels[5], 0xFF0000FFu);
}

TEST_F(RuntimeSprites, AssignCopiesIntoAnEmptySlotAndKeepsItsName)
{
    SavePng("a.png", RedImage(3, 5), 3, 5);
    const int source = Add("a.png", 1);
    const int target = Sprite_Add("missing", 1, false, false, false, false, 0, 0);
    EXPECT_EQ(target, -1);
    const int slot = IndexOf(Exec(F_SpriteDuplicate, {Num(source)}));
    const std::string name = Sprite_Name(slot);
    SavePng("b.png", RedImage(7, 7), 7, 7);
    EXPECT_EQ(IndexOf(Exec(F_SpriteReplace, {Num(slot), Text("b.png"), Num(1), Num(0), Num(0), Num(0), Num(0)})), 1);
    EXPECT_EQ(Sprite_Data(slot)->width, 7);
    Exec(F_SpriteAssign, {Num(slot), Num(source)});
    EXPECT_EQ(Sprite_Data(slot)->width, 3);
    EXPECT_EQ(std::string(Sprite_Name(slot)), name);
    EXPECT_EQ(Sprite_Find(name.c_str()), slot);
}

TEST_F(RuntimeSprites, PrefetchFlushAndSpeed)
{
    SavePng("p.png", RedImage(4, 4), 4, 4);
    const int bitmap = Add("p.png", 2);
    const int swf = Sprite_AddEmpty();
    Sprite_Data(swf)->type = SPRITE_TYPE_SWF;
    const int skeleton = Sprite_AddEmpty();
    Sprite_Data(skeleton)->type = SPRITE_TYPE_SKELETON;
    auto list = [](double a, double b) {
        RValue array{};
        CreateArray(&array, 2, a, b);
        return array;
    };
    const struct {
        Builtin function;
        std::vector<RValue> args;
        double result;
    } cases[] = {
        {F_SpritePrefetch, {Num(bitmap)}, 0},
        {F_SpriteFlush, {Num(bitmap)}, 0},
        {F_SpritePrefetch, {Num(swf)}, -1},
        {F_SpriteFlushMulti, {Num(bitmap)}, -1},
        {F_SpritePrefetchMulti, {list(bitmap, bitmap)}, 0},
        {F_SpritePrefetchMulti, {list(skeleton, bitmap)}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Exec(c.function, c.args).val, c.result);

    Exec(F_SpriteSetSpeed, {Num(bitmap), Num(12.5), Num(7)});
    EXPECT_EQ(Exec(F_SpriteGetSpeed, {Num(bitmap)}).val, 12.5);
    EXPECT_EQ(Exec(F_SpriteGetSpeedType, {Num(bitmap)}).val, 7.0);
    Sprite_Data(bitmap)->sequence = new CSequence();
    Exec(F_SpriteSetSpeed, {Num(bitmap), Num(3), Num(1)});
    EXPECT_EQ(Sprite_Data(bitmap)->sequence->m_playbackSpeed, 3.0f);
    EXPECT_EQ(Exec(F_SpriteGetSpeedType, {Num(bitmap)}).val, 1.0);
}

// The numbers of an array value.
std::vector<double> Numbers(const RValue& array)
{
    std::vector<double> out;
    if (array.Kind() != VALUE_ARRAY) return out;
    for (int i = 0; i < array.pArray->length; ++i) out.push_back(array.pArray->m_Array[i].val);
    return out;
}

TEST_F(RuntimeSprites, InfoAndUVsOfAFramelessSprite)
{
    const int empty = Sprite_AddEmpty();
    const std::vector<double> defaults = {0, 0, 1, 1, 0, 0, 1, 1};
    RValue uvs = Exec(F_SpriteGetUVs, {Num(empty), Num(0)});
    EXPECT_EQ(Numbers(uvs), defaults);
    FREE_RValue(&uvs);
    RValue texture = Exec(F_TextureGetUVs, {Num(-1)});
    EXPECT_EQ(Numbers(texture), defaults);
    FREE_RValue(&texture);

    RValue info = Exec(F_SpriteGetInfo, {Num(empty)});
    ASSERT_EQ(info.Kind(), VALUE_OBJECT);
    EXPECT_EQ(info.pObj->FindValue("num_subimages")->val, 0.0);
    const RValue* frames = info.pObj->FindValue("frames");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->Kind(), VALUE_REAL);
    EXPECT_EQ(frames->val, 0.0);
    EXPECT_EQ(info.pObj->FindValue("frame_speed")->val, 30.0);
    FREE_RValue(&info);

    for (int bad : {3, 0, -2})
        EXPECT_EQ(ErrorOf(F_TextureGlobalScale, {Num(bad)}),
                  "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    EXPECT_EQ(g_TextureScale, 1);
}

}  // namespace

namespace {

// sprite_add_ext with the job manager and the texture load manager running.
class AsyncSprites : public RuntimeSprites {
protected:
    void SetUp() override
    {
        RuntimeSprites::SetUp();
        if (HasFatalFailure()) return;
        if (!g_pJobMan) {
            g_pJobMan = new JobManager();
            g_pJobMan->Init(4);
        }
        m_manager.Init();
        m_previous = g_pTexLoadMan;
        g_pTexLoadMan = &m_manager;
    }
    void TearDown() override
    {
        Pump(0);
        g_pTexLoadMan = m_previous;
        RuntimeSprites::TearDown();
    }

    // Texture load processing and the async stage until `count` events.
    static std::vector<AsyncEvent> Pump(size_t count)
    {
        std::vector<AsyncEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            TextureLoadManager_Process();
            for (AsyncEvent& event : RunAsyncOnce()) events.push_back(std::move(event));
            if (count > 0 ? events.size() >= count : g_pTexLoadMan->m_spriteRequests.m_pFirst == nullptr) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events;
    }

    static int AddExt(const std::string& name, int frames)
    {
        return IndexOf(Exec(F_SpriteAddExt, {Text(name), Num(frames), Num(1), Num(2), Num(0)}));
    }

    TextureLoadManager m_manager;
    TextureLoadManager* m_previous = nullptr;
};

TEST_F(AsyncSprites, StripFramesAreTrimmedToTheirVisiblePixels)
{
    std::vector<uint8_t> rgba(30 * 4 * 4, 0);
    auto set = [&](int x, int y) { rgba[size_t((y * 30 + x) * 4 + 3)] = 255; };
    for (int x = 2; x <= 4; ++x) set(x, 1), set(x, 2);
    set(25, 3);
    SavePng("strip.png", rgba, 30, 4);
    const int index = AddExt("strip.png", 3);
    ASSERT_GE(index, 0);
    const std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "0");
    EXPECT_EQ(events[0]["id"], std::to_string(index));
    EXPECT_EQ(events[0]["http_status"], "200");
    EXPECT_EQ(events[0]["filename"], "strip.png");
    const CSprite* sprite = Sprite_Data(index);
    ASSERT_EQ(sprite->numFrames, 3);
    EXPECT_EQ(sprite->width, 10);
    EXPECT_EQ(sprite->xorigin, 1);
    const struct {
        int x, y, w, h, xoffset, yoffset;
    } expected[] = {{2, 1, 3, 2, 2, 1}, {-1, -1, 2, 2, -11, -1}, {25, 3, 1, 1, 5, 3}};
    for (int i = 0; i < 3; ++i) {
        const ZubTPageEntry* e = sprite->tpes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e->x, expected[i].x);
        EXPECT_EQ(e->y, expected[i].y);
        EXPECT_EQ(e->w, expected[i].w);
        EXPECT_EQ(e->h, expected[i].h);
        EXPECT_EQ(e->x_offset, expected[i].xoffset);
        EXPECT_EQ(e->y_offset, expected[i].yoffset);
        EXPECT_EQ(e->original_width, 10);
        EXPECT_EQ(e->original_height, 4);
    }
    EXPECT_EQ(sprite->bbox.left, -11.0f);
    EXPECT_EQ(sprite->bbox.top, -1.0f);
    EXPECT_EQ(sprite->bbox.right, 5.0f);
    EXPECT_EQ(sprite->bbox.bottom, 3.0f);
}

TEST_F(AsyncSprites, FrameCountsBelowOneLoadOneFrameAndDeletingCancels)
{
    SavePng("one.png", RedImage(6, 2), 6, 2);
    for (int frames : {0, -5}) {
        const int index = AddExt("one.png", frames);
        ASSERT_EQ(Pump(1).size(), 1u);
        EXPECT_EQ(Sprite_Data(index)->numFrames, 1);
        EXPECT_EQ(Sprite_Data(index)->width, 6);
    }
    const int pending = AddExt("one.png", 1);
    EXPECT_EQ(Exec(F_SpriteDelete, {Num(pending)}).val, 1.0);
    const std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "-2");
    EXPECT_EQ(events[0]["id"], std::to_string(pending));
}

TEST_F(AsyncSprites, UndecodableBytesReportStatusMinusFive)
{
    ASSERT_TRUE(LoadSave::WriteFile("junk.png", "not an image", 12));
    const int index = AddExt("junk.png", 1);
    const std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "-5");
    EXPECT_EQ(events[0]["id"], std::to_string(index));
}

TEST_F(AsyncSprites, UVsAndInfoDescribeTheTrimmedFrames)
{
    std::vector<uint8_t> rgba(20 * 4 * 4, 0);
    rgba[size_t((3 * 20 + 15) * 4 + 3)] = 255;
    SavePng("two.png", rgba, 20, 4);
    const int index = AddExt("two.png", 2);
    ASSERT_EQ(Pump(1).size(), 1u);
    RValue uvs = Exec(F_SpriteGetUVs, {Num(index), Num(3)});
    const std::vector<double> expected = {double(15.0f * (1.0f / 20)), double(3.0f * 0.25f), double(16.0f * (1.0f / 20)),
                                          1.0, 5, 3, 1.0 / 10, 1.0 / 4};
    EXPECT_EQ(Numbers(uvs), expected);
    FREE_RValue(&uvs);
    RValue info = Exec(F_SpriteGetInfo, {Num(index)});
    const RValue* frames = info.pObj->FindValue("frames");
    ASSERT_EQ(frames->Kind(), VALUE_ARRAY);
    ASSERT_EQ(frames->pArray->length, 2);
    const ZubObjectBase* second = frames->pArray->m_Array[1].pObj;
    EXPECT_EQ(second->FindValue("x_offset")->val, 5.0);
    EXPECT_EQ(second->FindValue("original_width")->val, 10.0);
    FREE_RValue(&info);
}

}  // namespace
