#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Runner/Runner_Register.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_TextureGroup.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

std::string s_console;
void Capture(const char* text) { s_console += text; }

// A game data image holding one TGIN payload at offset 0.
class TginImage {
public:
    struct Group {
        const char* name;
        int type;
        std::vector<int32_t> textures;
    };

    explicit TginImage(const std::vector<Group>& groups)
    {
        Put(1);
        Put(int32_t(groups.size()));
        const size_t offsets = m_bytes.size();
        for (size_t i = 0; i < groups.size(); ++i) Put(0);
        m_payloadLength = uint32_t(m_bytes.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            const uint32_t at = uint32_t(m_bytes.size());
            memcpy(&m_bytes[offsets + i * 4], &at, 4);
            for (int k = 0; k < 8; ++k) Put(0);
            const uint32_t name = Text(groups[i].name);
            const uint32_t list = List(groups[i].textures);
            memcpy(&m_bytes[at], &name, 4);
            memcpy(&m_bytes[at + 12], &groups[i].type, 4);
            memcpy(&m_bytes[at + 16], &list, 4);
        }
        Wad_SetBounds(m_bytes.data(), m_bytes.size());
    }
    ~TginImage() { Wad_SetBounds(nullptr, 0); }

    bool Load() { return TextureGroupInfo_Load(m_bytes.data(), m_payloadLength, m_bytes.data()); }

private:
    void Put(int32_t v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        m_bytes.insert(m_bytes.end(), p, p + 4);
    }
    uint32_t Text(const char* text)
    {
        const uint32_t at = uint32_t(m_bytes.size());
        m_bytes.insert(m_bytes.end(), text, text + strlen(text) + 1);
        while (m_bytes.size() % 4) m_bytes.push_back(0);
        return at;
    }
    uint32_t List(const std::vector<int32_t>& values)
    {
        const uint32_t at = uint32_t(m_bytes.size());
        Put(int32_t(values.size()));
        for (int32_t v : values) Put(v);
        return at;
    }

    std::vector<uint8_t> m_bytes;
    uint32_t m_payloadLength = 0;
};

class TextureGroupTest : public testing::Test {
protected:
    void SetUp() override
    {
        GR_Texture_Init();
        TextureGroupInfo_Clear();
        m_manager.Init();
        g_pTexLoadMan = &m_manager;
        s_console.clear();
        g_pOutputFunc = Capture;
    }

    void TearDown() override
    {
        g_pOutputFunc = nullptr;
        m_manager.AbortAllRequests();
        m_manager.Process();
        g_pTexLoadMan = nullptr;
        for (int id = 0; id < tex_numb; ++id) tex_textures[id]->gpuTexture = nullptr;
        TextureGroupInfo_Clear();
        GR_Texture_Init();
    }

    // Placeholders for page indices 0..count-1; those in ready get a texture.
    void MakePages(int count, std::initializer_list<int> ready)
    {
        for (int i = 0; i < count; ++i) {
            const int id = GR_Texture_Create(nullptr, 0, false, false);
            tex_textures[id]->pageIndex = i;
        }
        for (int id : ready) tex_textures[id]->gpuTexture = &m_fake;
    }

    static RValue Call(const char* name, std::vector<RValue> args)
    {
        int index = -1;
        if (!Code_Function_Find(name, &index)) {
            InitResourceFunctions();
            EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
        }
        const char* registered = nullptr;
        void* function = nullptr;
        int argc = 0;
        Code_Function_GET_the_function(index, &registered, &function, &argc);
        RValue result{};
        reinterpret_cast<TRoutine>(function)(result, nullptr, nullptr, int(args.size()), args.data());
        for (RValue& a : args) FREE_RValue(&a);
        return result;
    }

    static RValue Text(const char* text)
    {
        RValue v{};
        ZubSetString(&v, text);
        return v;
    }

    TextureLoadManager m_manager;
    Texture m_fake{};
};

TEST_F(TextureGroupTest, LoadReadsGroupsAndTagsTheirSlots)
{
    TginImage image({{"Default", 0, {0}}, {"__Zub__inner", 1, {2, 1}}});
    ASSERT_TRUE(image.Load());
    MakePages(3, {});
    TextureGroupInfo_RemapIndices();
    TextureGroupInfo_UpdateTextureGroupIDs();
    int index = -1;
    const STextureGroupInfo* inner = TextureGroupInfo_Find("__ZUB__INNER", &index);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(inner->loaded, 0);
    EXPECT_EQ(TextureGroupInfo_GetFromIndex(0)->loaded, 1) << "default groups start loaded";
    EXPECT_EQ(tex_textures[2]->group, 1);
    EXPECT_EQ(tex_textures[2]->internal, 1);
    EXPECT_EQ(tex_textures[0]->internal, 0);
    EXPECT_EQ(TextureGroupInfo_FindTex(1), inner);
    EXPECT_EQ(TextureGroupInfo_Find(nullptr, nullptr), nullptr);
}

TEST_F(TextureGroupTest, RuntimeGroupsGrowTheTableAndReuseDeletedIndices)
{
    TginImage image({{"a", 0, {}}, {"b", 1, {}}, {"c", 1, {}}});
    ASSERT_TRUE(image.Load());
    int added[5];
    for (int& index : added) TextureGroupInfo_Create(&index)->type = kTextureGroupRuntime;
    EXPECT_EQ(g_CapacityTextureGroupInfo, 8);
    EXPECT_EQ(added[1], 4);
    EXPECT_FALSE(TextureGroupInfo_Delete(1)) << "data-file groups stay";
    EXPECT_TRUE(TextureGroupInfo_Delete(added[1]));
    EXPECT_EQ(TextureGroupInfo_GetFromIndex(added[1]), nullptr);
    int again = -1;
    TextureGroupInfo_Create(&again);
    EXPECT_EQ(again, added[1]);
    EXPECT_EQ(g_CapacityTextureGroupInfo, 8);
}

TEST_F(TextureGroupTest, RefreshStopsAtTheFirstTextureWithoutItsOwn)
{
    // Page 2 has failed; in the second case page 2 is merely absent and
    // page 3, never looked at, carries the error.
    const struct {
        int failed;
        bool error;
    } cases[] = {{2, true}, {3, false}};
    for (const auto& c : cases) {
        GR_Texture_Init();
        TextureGroupInfo_Clear();
        int index = -1;
        STextureGroupInfo* group = TextureGroupInfo_Create(&index);
        MakePages(4, {0, 1, 3});
        tex_textures[c.failed]->loadError = -1;
        group->type = kTextureGroupDynamic;
        group->textureCount = 4;
        group->textures = static_cast<int32_t*>(MemoryManager::Alloc(16, __FILE__, __LINE__, true));
        for (int i = 0; i < 4; ++i) group->textures[i] = i;
        TextureGroupInfo_RefreshTextureState(index);
        EXPECT_EQ(group->error, c.error ? 1 : 0) << c.failed;
        EXPECT_EQ(group->loaded, 0) << c.failed;
        EXPECT_EQ(group->fetched, 0) << c.failed;
        for (int id = 0; id < tex_numb; ++id) tex_textures[id]->gpuTexture = nullptr;
    }
}

TEST_F(TextureGroupTest, StatusFollowsFlagsAndPendingRequests)
{
    int index = -1;
    STextureGroupInfo* group = TextureGroupInfo_Create(&index);
    group->type = kTextureGroupDynamic;
    EXPECT_EQ(TextureGroupInfo_GetStatus(index), 0);
    EXPECT_EQ(TextureGroupInfo_GetStatus(index + 1), -1);
    TextureGroupInfo_RefreshTextureState(index);
    EXPECT_EQ(TextureGroupInfo_GetStatus(index), 3) << "a group without textures is fetched";
    group->fetched = 0;
    EXPECT_EQ(TextureGroupInfo_GetStatus(index), 2);
}

TEST_F(TextureGroupTest, LoadBuiltinOnADefaultGroupWarnsAndSucceeds)
{
    TginImage image({{"Default", 0, {}}, {"Level", 1, {}}});
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(Call("texturegroup_load", {Text("default")}).val, 0.0);
    EXPECT_EQ(s_console,
              "TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with texturegroup_load() - "
              "\"Default\" is of type Default\n");
    s_console.clear();
    EXPECT_EQ(Call("texturegroup_load", {Text("nope")}).val, -1.0);
    EXPECT_EQ(s_console, "texturegroup_load(): Texture group \"nope\" not found\n");
    EXPECT_EQ(Call("texturegroup_unload", {Text("Default")}).val, -1.0);

    RValue exists = Call("texturegroup_exists", {Text("LEVEL")});
    EXPECT_EQ(exists.kind, VALUE_BOOL);
    EXPECT_EQ(exists.val, 1.0);
    RValue names = Call("texturegroup_get_names", {});
    EXPECT_EQ(ArrayGetLength(&names), 2);
    FREE_RValue(&names);
}

TEST_F(TextureGroupTest, ReadinessNeedsEveryTextureOwnedAndResident)
{
    TginImage image({{"Level", 1, {0, 1}}});
    ASSERT_TRUE(image.Load());
    MakePages(2, {0, 1});
    TextureGroupInfo_RemapIndices();
    EXPECT_EQ(Call("texture_is_ready", {Text("level")}).val, 0.0);
    m_fake.flags |= eTextureFlag_Resident;
    EXPECT_EQ(Call("texture_is_ready", {Text("level")}).val, 1.0);
    tex_textures[1]->borrowed = 1;
    EXPECT_EQ(Call("texture_is_ready", {Text("level")}).val, 0.0) << "a substitute is not ready";
    RValue id{};
    id.kind = VALUE_REAL;
    id.val = 0;
    EXPECT_EQ(Call("texture_is_ready", {id}).val, 1.0);
    EXPECT_EQ(Call("texture_prefetch", {Text("none")}).val, -1.0);
    EXPECT_EQ(s_console, "texture_prefetch(): Texture group none not found\n");
}

}  // namespace
