#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Global.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/ZubRValue.h"
#include "ValueTestUtil.h"
#include "VariableFixture.h"

namespace {

using valuetest::ErrorOf;
using valuetest::OfKind;
using valuetest::Ref;
using valuetest::Str;

constexpr int kNoIndex = ARRAY_INDEX_NO_INDEX;
constexpr const char* kFormatChanged = "Save game format has changed";

void GlobalTestBuiltIn(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result.kind = VALUE_REAL;
    result.val = 42.0;
}

class Globals : public VariableFixture {
protected:
    int hp = -1;
    int name = -1;

    void SetUp() override {
        VariableFixture::SetUp();
        g_nGlobalVariables = 3;
        Variable_Global_Init();
        hp = Slot("hp");
        name = Slot("name");
    }

    void TearDown() override {
        Variable_Global_Free();
        g_nGlobalVariables = 0;
        VariableFixture::TearDown();
    }

    // Stores a counted copy; the caller keeps its value.
    static void Set(int id, const RValue& value) {
        RValue source = value;
        Variable_Global_SetVar(id, kNoIndex, &source);
    }

    static ZubRValue Get(int id) {
        ZubRValue out;
        Variable_Global_GetVar(id, kNoIndex, &out, false, false);
        return out;
    }

    static std::string Text(const ZubRValue& value) {
        return value.Kind() == VALUE_STRING ? value.pRefString->get() : "<not a string>";
    }
};

// A save buffer of packed little-endian fields.
struct SaveBytes {
    Buffer_Standard buffer{16, buffer_grow, 1};

    SaveBytes& Int(int32_t value) {
        RValue field{};
        field.v32 = value;
        field.kind = VALUE_INT32;
        buffer.Write(buffer_s32, &field);
        return *this;
    }
    SaveBytes& Real(double value) {
        RValue field{};
        field.val = value;
        field.kind = VALUE_REAL;
        buffer.Write(buffer_f64, &field);
        return *this;
    }
    // Readable from the start, exactly as long as what was written.
    IBuffer* Rewound() {
        buffer.Resize(buffer.m_Tell);
        buffer.Seek(buffer_seek_start, 0);
        return &buffer;
    }
};

// ---------------------------------------------------------------- declarations

TEST_F(Globals, DeclarationTableStartsAtTenThousandAndGrowsInThousands) {
    EXPECT_EQ(globdecl.size(), 10000u);
    Variable_Global_Declare(99999);
    EXPECT_EQ(globdecl.size(), 10000u);
    EXPECT_FALSE(Variable_Global_Declared(99999));

    Variable_Global_Declare(115500);
    EXPECT_EQ(globdecl.size(), 16000u);
    EXPECT_TRUE(Variable_Global_Declared(115500));
    EXPECT_FALSE(Variable_Global_Declared(115499));
    EXPECT_FALSE(Variable_Global_Declared(200000));
}

// ---------------------------------------------------------------- reads and writes

TEST_F(Globals, FirstWriteGivesFlagsSevenLaterWritesKeepTheFlags) {
    Set(hp, Number(1));
    EXPECT_EQ(g_pGlobal->InternalReadZubVar(hp)->flags, 7u);

    g_pGlobal->InternalReadZubVar(hp)->flags = ERV_Enumerable;
    Set(hp, Number(2));
    EXPECT_EQ(g_pGlobal->InternalReadZubVar(hp)->flags, static_cast<uint32_t>(ERV_Enumerable));
    EXPECT_EQ(Get(hp).val, 2.0);
}

TEST_F(Globals, ReadWithPrepareArrayMakesTheGlobalAnArray) {
    Set(hp, Number(1));
    ZubRValue out;
    Variable_Global_GetVar(hp, 0, &out, true, false);
    EXPECT_EQ(g_pGlobal->InternalReadZubVar(hp)->Kind(), static_cast<uint32_t>(VALUE_ARRAY));
}

TEST_F(Globals, UnsetGlobalNamedAfterABuiltInReadsAsItsMethod) {
    int existing = -1;
    if (!Code_Function_Find("global_test_builtin", &existing)) Function_Add("global_test_builtin", GlobalTestBuiltIn, 0, true);
    const ZubRValue value = Get(Slot("global_test_builtin"));
    ASSERT_EQ(value.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
    ASSERT_EQ(value.pObj->m_kind, OBJECT_KIND_SCRIPTREF);
    EXPECT_EQ(static_cast<CScriptRef*>(value.pObj)->m_pfnBuiltin, &GlobalTestBuiltIn);
    EXPECT_EQ(Get(Slot("not_a_builtin")).Kind(), static_cast<uint32_t>(VALUE_UNSET));
}

TEST_F(Globals, ScopeDeleteHonoursConfigurable) {
    Set(hp, Number(1));
    g_pGlobal->InternalReadZubVar(hp)->flags = ERV_Writable;
    EXPECT_FALSE(Variable_Scope_DeleteVar(hp, kNoIndex));
    g_pGlobal->InternalReadZubVar(hp)->flags = 7;
    EXPECT_TRUE(Variable_Scope_DeleteVar(hp, kNoIndex));
    EXPECT_EQ(Get(hp).Kind(), static_cast<uint32_t>(VALUE_UNSET));
    EXPECT_TRUE(Variable_Scope_DeleteVar(name, kNoIndex));

    RValue value = Number(3);
    Variable_Scope_SetVar(name, kNoIndex, &value);
    EXPECT_EQ(Get(name).val, 3.0);
}

// ---------------------------------------------------------------- saved games

TEST_F(Globals, SaveCarriesEveryDeclarationFieldAndLoadsBack) {
    Variable_Global_Declare(100001);
    Buffer_Standard save(16, buffer_grow, 1);
    Variable_Global_Serialise(&save);
    EXPECT_EQ(save.m_Tell, 4 + 4 + 10000 * 4 + 4);
    int32_t fields[3];
    std::memcpy(fields, save.m_pData, 8);
    std::memcpy(&fields[2], save.m_pData + 8 + 4, 4);
    EXPECT_EQ(fields[0], 3);
    EXPECT_EQ(fields[1], 10000);
    EXPECT_EQ(fields[2], 1);

    Variable_Global_Declare(120000);
    save.Seek(buffer_seek_start, 0);
    EXPECT_TRUE(Variable_Global_DeSerialise(&save, true));
    EXPECT_EQ(globdecl.size(), 10000u);
    EXPECT_TRUE(Variable_Global_Declared(100001));
}

TEST_F(Globals, SaveRoundTripsValuesAndKeepObjectsFalseLeavesStructs) {
    Set(hp, Number(12.5));
    Set(name, Str("abc"));
    const int list = Slot("list");
    ZubRValue array;
    CreateArray(&array, 2, 1.0, 2.0);
    const ZubRValue nested = Str("x");
    AddRValueToArray(&array, &nested);
    Set(list, array);
    const int big = Slot("big");
    Set(big, ZubInt64Value(1LL << 40));
    const int handle = Slot("handle");
    Set(handle, Ref(0x1000001, 7));
    const int thing = Slot("thing");
    ZubObjectBase* object = NewStruct();
    RValue objectValue{};
    objectValue.pObj = object;
    objectValue.kind = VALUE_OBJECT;
    Variable_Global_SetVar(thing, kNoIndex, &objectValue);

    Buffer_Standard save(16, buffer_grow, 1);
    Variable_Global_Serialise(&save);
    Set(hp, Number(0));
    Set(name, Number(0));
    Set(list, Number(0));
    Set(big, Number(0));
    Set(handle, Number(0));

    save.Seek(buffer_seek_start, 0);
    ASSERT_TRUE(Variable_Global_DeSerialise(&save, false));
    EXPECT_EQ(Get(hp).val, 12.5);
    EXPECT_EQ(Text(Get(name)), "abc");
    const ZubRValue loadedList = Get(list);
    ASSERT_EQ(ArrayGetLength(&loadedList), 3);
    EXPECT_EQ(loadedList.pArray->m_Array[1].val, 2.0);
    EXPECT_EQ(loadedList.pArray->m_Array[2].Kind(), static_cast<uint32_t>(VALUE_STRING));
    EXPECT_EQ(Get(big).v64, 1LL << 40);
    EXPECT_EQ(Get(handle).v64, Ref(0x1000001, 7).v64);
    EXPECT_EQ(Get(thing).pObj, object);
}

TEST_F(Globals, LoadWithAnotherVariableCountReportsAndChangesNothing) {
    Set(hp, Number(5));
    Buffer_Standard save(16, buffer_grow, 1);
    Variable_Global_Serialise(&save);
    Set(hp, Number(6));
    Variable_Global_Declare(130000);
    g_nGlobalVariables = 4;

    save.Seek(buffer_seek_start, 0);
    EXPECT_EQ(ErrorOf([&] { Variable_Global_DeSerialise(&save, true); }), kFormatChanged);
    g_fSuppressErrors = 1;
    save.Seek(buffer_seek_start, 0);
    EXPECT_FALSE(Variable_Global_DeSerialise(&save, true));
    EXPECT_EQ(Get(hp).val, 6.0);
    EXPECT_EQ(globdecl.size(), 31000u);
}

// Every corrupt or hostile section is refused whole: no global and no
// declaration changes.
TEST_F(Globals, CorruptSavesAreRefusedAndChangeNothing) {
    const int dispose = Slot("@@Dispose@@");
    const std::vector<std::pair<const char*, std::function<void(SaveBytes&)>>> cases = {
        {"empty", [](SaveBytes&) {}},
        {"huge declaration count", [](SaveBytes& s) { s.Int(3).Int(0x7FFFFFFF).Int(1); }},
        {"negative declaration count", [](SaveBytes& s) { s.Int(3).Int(-1); }},
        {"truncated declarations", [](SaveBytes& s) { s.Int(3).Int(3).Int(1).Int(1); }},
        {"huge member count", [&](SaveBytes& s) { s.Int(3).Int(0).Int(0x10000000).Int(hp).Int(0).Real(1); }},
        {"built-in instance slot", [&](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(m_x).Int(0).Real(1); }},
        {"negative slot", [](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(-5).Int(0).Real(1); }},
        {"slot without a name", [](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(150000).Int(0).Real(1); }},
        {"engine slot", [&](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(dispose).Int(0).Real(1); }},
        {"unknown kind", [&](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(hp).Int(33); }},
        {"truncated string", [&](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(hp).Int(1); }},
        {"truncated number", [&](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(hp).Int(0).Int(0); }},
        {"huge array", [&](SaveBytes& s) { s.Int(3).Int(0).Int(1).Int(hp).Int(2).Int(0x7FFFFFF0).Int(0); }},
        {"second member missing", [&](SaveBytes& s) { s.Int(3).Int(0).Int(2).Int(hp).Int(0).Real(9).Int(name); }},
        {"nesting too deep",
         [&](SaveBytes& s) {
             s.Int(3).Int(0).Int(1).Int(hp);
             for (int i = 0; i < 1000; ++i) s.Int(2).Int(1);
             s.Int(0).Real(1);
         }},
    };
    Set(hp, Number(5));
    Variable_Global_Declare(100003);
    g_fSuppressErrors = 1;
    for (const auto& [label, write] : cases) {
        SaveBytes bytes;
        write(bytes);
        Code_Error_Occured = 0;
        EXPECT_FALSE(Variable_Global_DeSerialise(bytes.Rewound(), true)) << label;
        EXPECT_TRUE(Code_Error_Occured) << label;
        EXPECT_EQ(Get(hp).val, 5.0) << label;
        EXPECT_EQ(globdecl.size(), 10000u) << label;
        EXPECT_TRUE(Variable_Global_Declared(100003)) << label;
    }
}

TEST_F(Globals, LoadAcceptsGlobalBuiltInSlots) {
    SaveBytes bytes;
    bytes.Int(3).Int(0).Int(1).Int(m_score).Int(0).Real(8);
    g_fSuppressErrors = 1;
    EXPECT_TRUE(Variable_Global_DeSerialise(bytes.Rewound(), true));
    EXPECT_EQ(g_pGlobal->InternalReadZubVar(m_score)->val, 8.0);
    EXPECT_TRUE(globdecl.empty());
}

}  // namespace
