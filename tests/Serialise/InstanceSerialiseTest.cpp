#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../Instance/InstanceFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Platform/Console.h"

namespace {

// Byte offsets of the record's fixed fields.
constexpr int kOffsetFlags = 4;
constexpr int kOffsetPathFlag = 44 * 4;
constexpr int kOffsetPathPosition = 46 * 4;

class InstanceSerialise : public InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        Code_Variable_Init(0, 8, 0);
        m_slot = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "hp");
    }
    void TearDown() override {
        InstanceFixture::TearDown();
        for (int i = 0; i < g_VarNamesInstance.Count; ++i) ZubStrFree(g_VarNamesInstance.Items[i]);
        for (int i = 0; i < VarNumb; ++i) ZubStrFree(VarNames[i]);
        Code_Variable_Create_Legacy(0);
        for (auto& element : *g_instanceVarLookup) ZubStrFree(element.key);
        delete g_instanceVarLookup;
        g_instanceVarLookup = nullptr;
        Code_Variable_Init(0, 0, 0);
    }

    static std::vector<uint8_t> Save(CInstance* instance) {
        Buffer_Standard buffer(0, buffer_grow, 1);
        instance->Serialise(&buffer);
        return std::vector<uint8_t>(buffer.m_pData, buffer.m_pData + buffer.m_UsedSize);
    }

    static bool Load(CInstance* instance, const std::vector<uint8_t>& bytes, bool add = true) {
        Buffer_Standard buffer(static_cast<int>(bytes.size()), buffer_fixed, 1);
        std::memcpy(buffer.m_pData, bytes.data(), bytes.size());
        return instance->DeSerialise(&buffer, add);
    }

    static int32_t S32At(const std::vector<uint8_t>& bytes, int at) {
        int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    }

    static void PutAt(std::vector<uint8_t>* bytes, int at, const void* value) { std::memcpy(&(*bytes)[at], value, 4); }

    int m_slot = -1;
};

TEST_F(InstanceSerialise, RoundTripsFieldsAndVariables) {
    CInstance* a = Create(nullptr, 100001, 12.0f, 34.0f);
    a->i_flags &= ~INSTANCE_BBOX_DIRTY;
    a->i_timer[3] = 9;
    a->i_imagealpha = 0.25f;
    RValue* hp = a->InternalGetZubVar(m_slot);
    hp->val = 5.0;
    hp->kind = VALUE_REAL;
    const std::vector<uint8_t> bytes = Save(a);
    EXPECT_EQ(S32At(bytes, kOffsetPathFlag), 0);

    CInstance* b = Create(nullptr, 100002);
    ASSERT_TRUE(Load(b, bytes));
    EXPECT_EQ(b->i_id, 100001);
    EXPECT_EQ(b->i_x, 12.0f);
    EXPECT_EQ(b->i_y, 34.0f);
    EXPECT_EQ(b->i_timer[3], 9);
    EXPECT_EQ(b->i_imagealpha, 0.25f);
    EXPECT_EQ(b->i_pathdata, nullptr);
    const RValue* loaded = b->InternalReadZubVar(m_slot);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->val, 5.0);
}

TEST_F(InstanceSerialise, PathPositionIsClamped) {
    CInstance* a = Create(nullptr, 100001);
    a->SetPathIndex(2);
    std::vector<uint8_t> bytes = Save(a);
    EXPECT_EQ(S32At(bytes, kOffsetPathFlag), 1);
    const float beyond = 1.5f;
    PutAt(&bytes, kOffsetPathPosition, &beyond);
    CInstance* b = Create(nullptr, 100002);
    ASSERT_TRUE(Load(b, bytes));
    ASSERT_NE(b->i_pathdata, nullptr);
    EXPECT_EQ(b->i_pathdata->pathIndex, 2);
    EXPECT_EQ(b->i_pathdata->pathPosition, 1.0f);
}

TEST_F(InstanceSerialise, DeactivatedRecordStaysOffTypeLists) {
    CObjectHox* type = NewType("obj");
    CInstance* a = Create(type, 100001);
    std::vector<uint8_t> bytes = Save(a);
    const uint32_t flags = a->i_flags | INSTANCE_DEACTIVATED;
    PutAt(&bytes, kOffsetFlags, &flags);
    const int before = type->m_instances.m_Count;
    CInstance* b = new CInstance(100002);
    ASSERT_TRUE(Load(b, bytes));
    EXPECT_EQ(type->m_instances.m_Count, before);
    delete b;
    CInstance* c = new CInstance(100003);
    ASSERT_TRUE(Load(c, Save(a)));
    EXPECT_EQ(type->m_instances.m_Count, before + 1);
    delete c;
}

TEST_F(InstanceSerialise, CorruptRecordsLeaveTheInstanceAlone) {
    CInstance* a = Create(nullptr, 100001, 7.0f, 8.0f);
    RValue* hp = a->InternalGetZubVar(m_slot);
    hp->val = 1.0;
    hp->kind = VALUE_REAL;
    const std::vector<uint8_t> good = Save(a);
    const int countAt = static_cast<int>(good.size()) - 4 - 4 - 12;
    std::vector<uint8_t> hugeCount = good;
    const int32_t huge = 0x40000000;
    PutAt(&hugeCount, countAt, &huge);
    std::vector<uint8_t> badSlot = good;
    const int32_t builtIn = 3;
    PutAt(&badSlot, countAt + 4, &builtIn);
    const std::vector<uint8_t> cases[] = {
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
        std::vector<uint8_t>(good.begin(), good.end() - 3),
        hugeCount,
        badSlot,
    };
    CInstance* b = Create(nullptr, 100002, 1.0f, 2.0f);
    for (const auto& bytes : cases) {
        EXPECT_FALSE(Load(b, bytes));
        EXPECT_EQ(b->i_id, 100002);
        EXPECT_EQ(b->i_x, 1.0f);
        EXPECT_EQ(b->InternalReadZubVar(m_slot), nullptr);
    }
}

// Collects what is printed.
struct TextConsole : tagIConsole {
    std::string text;
    void OutputV(const char* fmt, va_list args) override {
        char line[512];
        std::vsnprintf(line, sizeof line, fmt, args);
        text += line;
    }
};

TEST_F(InstanceSerialise, DumpListsFieldsAndSetVariables) {
    CInstance* a = Create(nullptr, 100001, 3.0f, 4.0f);
    a->i_timer[11] = 6;
    RValue* hp = a->InternalGetZubVar(m_slot);
    hp->val = 5.0;
    hp->kind = VALUE_REAL;
    TextConsole console;
    a->Dump(&console);
    EXPECT_EQ(console.text.rfind("i_id                   = 100001\n", 0), 0u);
    EXPECT_NE(console.text.find("i_x                    = 3.000000\n"), std::string::npos);
    EXPECT_NE(console.text.find("i_timer[11]           = 6\n"), std::string::npos);
    EXPECT_NE(console.text.find("hp = "), std::string::npos);
}

}  // namespace
