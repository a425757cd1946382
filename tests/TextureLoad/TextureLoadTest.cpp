#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../Graphics/GraphicsTestContext.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Events.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/JobManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Paths.h"

namespace {

void PutU32BE(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32BE(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutU32BE(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An RGBA PNG of one colour.
std::string MakePng(int width, int height, uint32_t rgba)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
            for (int shift = 24; shift >= 0; shift -= 8) raw.push_back(char((rgba >> shift) & 0xFF));
    }
    std::vector<Bytef> packed(compressBound(uLong(raw.size())));
    uLongf packedLength = uLongf(packed.size());
    compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    std::string header;
    PutU32BE(header, uint32_t(width));
    PutU32BE(header, uint32_t(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedLength));
    PutChunk(png, "IEND", "");
    return png;
}

// The number and status of every queued async event, taken off the queue.
std::vector<std::pair<int, int>> TakeEvents()
{
    std::vector<std::pair<int, int>> events;
    while (g_pHttpHead != nullptr) {
        HttpRequestRecord* record = g_pHttpHead;
        g_pHttpHead = record->m_pNext;
        int32_t map = -1;
        const int number = record->m_pProcess(record, record->m_pData, &map);
        ZubRValue key;
        ZubCreateString(&key, "status");
        const MapStore* status = GetDsMap(map)->Find(&key);
        events.emplace_back(number, int(status->v.val));
        themaps.Destroy(map);
        record->m_pCleanup(record);
        delete record;
    }
    return events;
}

std::string s_console;

void Capture(const char* text) { s_console += text; }

class TextureLoad : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        char pattern[] = "/tmp/molvane-texload.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_game = m_root + "/game/";
        std::filesystem::create_directories(m_game);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        SetGameIdentifier("molvane");
        SetFilePrePend(m_game.c_str());
        m_oldWorkingDirectory = g_pWorkingDirectory;
        g_pWorkingDirectory = ZubStrDup(m_game.c_str());
        if (!g_pJobMan) {
            g_pJobMan = new JobManager();
            g_pJobMan->Init(4);
        }
        m_manager.Init();
        m_oldGroupAccess = g_TextureGroupAccess;
        m_previous = g_pTexLoadMan;
        g_pTexLoadMan = &m_manager;
        s_console.clear();
        g_pOutputFunc = Capture;
    }

    void TearDown() override
    {
        g_pOutputFunc = nullptr;
        g_pTexLoadMan = m_previous;
        g_TextureGroupAccess = m_oldGroupAccess;
        for (int id : m_ids) GR_Texture_Free(id);
        SetFilePrePend(nullptr);
        ZubFree(g_pWorkingDirectory);
        g_pWorkingDirectory = m_oldWorkingDirectory;
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_root);
    }

    // A placeholder for page `page` of the data file.
    int Page(int page)
    {
        const int id = GR_Texture_Create(nullptr, 0, false, false);
        m_ids.push_back(id);
        tex_textures[id]->pageIndex = page;
        return id;
    }

    void WriteBundle(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_game + name, std::ios::binary) << bytes;
    }

    static void WriteSave(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(LoadSave::WriteFile(name.c_str(), bytes.data(), int(bytes.size())));
    }

    // Runs frames until the manager has no texture requests left.
    void RunUntilIdle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_manager.m_textureRequests.m_Count > 0 && std::chrono::steady_clock::now() < deadline)
            m_manager.Process();
        ASSERT_EQ(m_manager.m_textureRequests.m_Count, 0);
    }

    TextureLoadManager m_manager;
    TextureLoadManager* m_previous = nullptr;
    char* m_oldWorkingDirectory = nullptr;
    TextureGroupAccess m_oldGroupAccess{};
    std::string m_root;
    std::string m_game;
    std::vector<int> m_ids;
};

TEST_F(TextureLoad, APageLookedUpTwiceWhileLoadingMakesOneRequest)
{
    const int id = Page(3);
    WriteBundle("texture_3.zubtex", MakePng(4, 2, 0xFF0000FF));
    EXPECT_FALSE(GR_Texture_Exists(id, false, false, false, false));
    EXPECT_FALSE(GR_Texture_Exists(id, false, false, false, false));
    EXPECT_EQ(m_manager.m_textureRequests.m_Count, 1);
    EXPECT_TRUE(GR_Texture_Exists(id, true, false, false, false));
    EXPECT_EQ(m_manager.m_textureRequests.m_Count, 1);

    RunUntilIdle();
    const RTexture* slot = tex_textures[id];
    ASSERT_NE(slot->gpuTexture, nullptr);
    EXPECT_EQ(slot->borrowed, 0);
    EXPECT_EQ(slot->width, 4);
    EXPECT_EQ(slot->height, 2);
    EXPECT_TRUE(GR_Texture_Exists(id, false, false, false, false));
}

TEST_F(TextureLoad, TheSaveAreaCopyOfAPageWinsOverTheBundle)
{
    const int id = Page(5);
    WriteBundle("texture_5.zubtex", MakePng(8, 8, 0xFF0000FF));
    WriteSave("texture_5.zubtex", MakePng(2, 4, 0x00FF00FF));
    EXPECT_TRUE(GR_Texture_Exists(id, false, false, true, false));
    EXPECT_EQ(tex_textures[id]->width, 2);
    EXPECT_EQ(tex_textures[id]->height, 4);
    EXPECT_EQ(m_manager.m_textureRequests.m_Count, 0);
}

TEST_F(TextureLoad, AMissingPageMarksTheSlotAndEndsTheRequest)
{
    for (bool sync : {true, false}) {
        const int id = Page(40);
        EXPECT_FALSE(GR_Texture_Exists(id, false, false, sync, false));
        RunUntilIdle();
        EXPECT_EQ(tex_textures[id]->loadError, -1) << sync;
        EXPECT_EQ(tex_textures[id]->gpuTexture, nullptr);
    }
}

TEST_F(TextureLoad, AnAbortedReadEndsWithoutATexture)
{
    const int id = Page(6);
    WriteBundle("texture_6.zubtex", MakePng(2, 2, 0xFFFFFFFF));
    GR_Texture_Exists(id, false, false, false, false);
    m_manager.Process();
    m_manager.AbortTextureLoadRequests(id, true);
    RunUntilIdle();
    EXPECT_EQ(tex_textures[id]->gpuTexture, nullptr);
}

// Sprite requests: how each ending reaches the game.
TEST_F(TextureLoad, SpriteRequestsReportTheirEndAsEvent60)
{
    struct Case {
        int state;
        bool cancel;
        bool abort;
        std::vector<std::pair<int, int>> events;
    };
    const Case cases[] = {
        {SSpriteLoadRequest::eReading, true, false, {}},
        {SSpriteLoadRequest::eSetup, true, false, {{60, -2}}},
        {SSpriteLoadRequest::eSetup, false, true, {}},
        {SSpriteLoadRequest::eSetup, false, false, {{60, -3}}},
        {SSpriteLoadRequest::eFailDecode, false, false, {{60, -5}}},
    };
    for (const Case& c : cases) {
        auto* request = new SSpriteLoadRequest(12345, "pic.png", 1, 0, 0, false);
        m_manager.ProcessSpriteLoadRequest(request, true);
        request->m_state.store(c.state);
        if (c.cancel) m_manager.CancelSpriteLoadRequests(12345);
        if (c.abort) m_manager.AbortSpriteLoadRequests(12345);
        for (int frame = 0; frame < 4; ++frame) m_manager.Process();
        EXPECT_EQ(TakeEvents(), c.events) << c.state;
        EXPECT_EQ(m_manager.m_spriteRequests.m_Count, c.state == SSpriteLoadRequest::eReading ? 1 : 0);
        m_manager.m_spriteRequests.Clear();
    }
}

// A group that never finishes loading.
TextureGroupState s_group;

bool GetStuckGroup(int group, TextureGroupState& state)
{
    if (group != 2) return false;
    state = s_group;
    return true;
}

TEST_F(TextureLoad, ASynchronousGroupLoadThatNeverFinishesGivesUpInTime)
{
    s_group = {};
    s_group.type = 1;
    s_group.name = "level";
    g_TextureGroupAccess = {GetStuckGroup, nullptr, nullptr, nullptr, nullptr};
    const int saved = g_TextureGroupSyncWaitLimitMs;
    g_TextureGroupSyncWaitLimitMs = 50;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_manager.LoadGroup(2, false, false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    g_TextureGroupSyncWaitLimitMs = saved;
    EXPECT_NE(s_console.find("texture group 2 did not finish loading within 50 ms"), std::string::npos);
}

TEST_F(TextureLoad, LoadGroupAnswers)
{
    s_group = {};
    s_group.name = "Default";
    g_TextureGroupAccess = {GetStuckGroup, nullptr, nullptr, nullptr, nullptr};
    EXPECT_TRUE(m_manager.LoadGroup(2, false, true));
    EXPECT_NE(s_console.find("TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with "
                             "texturegroup_load() - \"Default\" is of type Default\n"),
              std::string::npos);
    EXPECT_FALSE(m_manager.LoadGroup(7, false, true));
    EXPECT_FALSE(m_manager.LoadGroup("nothing", false, true));
    EXPECT_NE(s_console.find("Texture group nothing not found\n"), std::string::npos);

    s_group.type = 2;
    EXPECT_TRUE(m_manager.LoadGroup(2, false, true));
    EXPECT_FALSE(m_manager.LoadGroup(2, false, true));  // already pending
    s_group.loaded = true;
    EXPECT_TRUE(m_manager.LoadGroup(2, false, true));
}

}  // namespace
