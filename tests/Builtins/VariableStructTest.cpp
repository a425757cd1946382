#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Code/ValueTestUtil.h"
#include "../Code/VariableFixture.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Variable.h"

namespace {

using valuetest::ErrorOf;
using valuetest::Str;

class VariableBuiltIns : public VariableFixture {
protected:
    static RValue Obj(ZubObjectBase* object) {
        RValue v{};
        v.pObj = object;
        v.kind = VALUE_OBJECT;
        return v;
    }

    static ZubRValue Call(TRoutine routine, std::vector<RValue> args) {
        ZubRValue result;
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    static void Set(ZubObjectBase* object, const char* name, RValue value) {
        ZubRValue text = Str(name);
        Call(F_VariableInstanceSet, {Obj(object), text, value});
    }

    static RValue Get(ZubObjectBase* object, const char* name) {
        ZubRValue text = Str(name);
        ZubRValue result = Call(F_VariableInstanceGet, {Obj(object), text});
        RValue plain = result;
        result.kind = VALUE_UNDEFINED;
        return plain;
    }

    static std::vector<std::string> Names(ZubObjectBase* object) {
        ZubRValue list = Call(F_VariableInstanceGetNames, {Obj(object)});
        std::vector<std::string> out;
        for (int i = 0; i < list.pArray->length; ++i) out.emplace_back(list.pArray->m_Array[i].pRefString->get());
        return out;
    }

    // Names in member-map slot order, as the map holds them.
    static std::vector<std::string> MapOrder(ZubObjectBase* object) {
        std::vector<std::string> out;
        const StructVarsMap* map = object->m_zubvarsMap;
        for (int i = 0; i < map->m_curSize; ++i)
            if (map->m_elements[i].hash != 0) out.emplace_back(Code_Variable_Find_Name(object, map->m_elements[i].k));
        return out;
    }
};

TEST_F(VariableBuiltIns, SetGetExistsRemoveAndNames) {
    ZubObjectBase* s = NewStruct();
    Set(s, "a", Number(1));
    Set(s, "b", Number(2));
    EXPECT_EQ(Get(s, "b").val, 2.0);
    EXPECT_EQ(Get(s, "missing").Kind(), VALUE_UNDEFINED);
    ZubRValue a = Str("a");
    EXPECT_EQ(Call(F_VariableInstanceExists, {Obj(s), a}).val, 1.0);
    EXPECT_EQ(Names(s), MapOrder(s));
    EXPECT_EQ(Call(F_VariableInstanceNamesCount, {Obj(s)}).val, 2.0);

    Call(F_VariableInstanceRemove, {Obj(s), a});
    EXPECT_EQ(Names(s), std::vector<std::string>{"b"});
    EXPECT_EQ(Call(F_VariableInstanceExists, {Obj(s), a}).val, 0.0);
    EXPECT_EQ(Call(F_VariableInstanceNamesCount, {Number(-4)}).val, -1.0);
}

TEST_F(VariableBuiltIns, BadNamesAreReported) {
    ZubObjectBase* s = NewStruct();
    EXPECT_EQ(ErrorOf([&] { Set(s, "", Number(1)); }), "variable_struct_set: illegal to use empty names");
    EXPECT_NE(ErrorOf([&] { Set(s, "@@x", Number(1)); })
                  .find("illegal to use internal names (names that start with @@)"),
              std::string::npos);
    EXPECT_EQ(s->m_zubvarsMap == nullptr ? 0 : s->m_zubvarsMap->m_numUsed, 0);
    EXPECT_NE(ErrorOf([&] { Call(F_VariableInstanceForeach, {Number(3), Number(0)}); })
                  .find("struct_foreach :: argument 0 should be of type struct"),
              std::string::npos);
}

TEST_F(VariableBuiltIns, PreAndPostSetsAnswerNewAndOldValues) {
    ZubObjectBase* s = NewStruct();
    ZubRValue n = Str("n");
    EXPECT_EQ(Call(F_VariableInstanceSetPre, {Obj(s), n, Number(1)}).val, 1.0);
    EXPECT_EQ(Call(F_VariableInstanceSetPost, {Obj(s), n, Number(2)}).val, 1.0);
    EXPECT_EQ(Get(s, "n").val, 2.0);
    ZubRValue empty = Str("");
    EXPECT_EQ(ErrorOf([&] { Call(F_VariableInstanceSetPre, {Obj(s), empty, Number(1)}); }),
              "illegal to use empty names");
}

TEST_F(VariableBuiltIns, HashesAddressMembers) {
    ZubRValue dispose = Str("@@Dispose@@");
    EXPECT_EQ(Call(F_VariableGetHash, {dispose}).val, -1.0);
    ZubRValue fresh = Str("fresh_name");
    const double hash = Call(F_VariableGetHash, {fresh}).val;
    EXPECT_GE(hash, VARIABLE_FIRST_NAMED_SLOT);
    ZubObjectBase* s = NewStruct();
    Call(F_VariableInstanceSetFromHash, {Obj(s), Number(hash), Number(7)});
    EXPECT_EQ(Call(F_VariableInstanceGetFromHash, {Obj(s), Number(hash)}).val, 7.0);
    EXPECT_EQ(Get(s, "fresh_name").val, 7.0);
    EXPECT_EQ(Call(F_VariableInstanceExistsFromHash, {Obj(s), Number(-1)}).val, 0.0);
    Call(F_VariableInstanceRemoveFromHash, {Obj(s), Number(hash)});
    EXPECT_EQ(Get(s, "fresh_name").Kind(), VALUE_UNDEFINED);
}

TEST_F(VariableBuiltIns, CloneKeepsCyclesAndSharing) {
    ZubObjectBase* s = NewStruct();
    Set(s, "me", Obj(s));
    ZubRValue clone = Call(F_VariableClone, {Obj(s)});
    ASSERT_EQ(clone.Kind(), VALUE_OBJECT);
    EXPECT_NE(clone.pObj, s);
    EXPECT_EQ(Get(clone.pObj, "me").pObj, clone.pObj);

    ZubRValue twice;
    twice.pArray = ARRAY_RefAlloc();
    twice.kind = VALUE_ARRAY;
    RValue item = Obj(NewStruct());
    AddRValueToArray(twice.pArray, &item);
    AddRValueToArray(twice.pArray, &item);
    ZubRValue copy = Call(F_VariableClone, {twice});
    ASSERT_EQ(copy.pArray->length, 2);
    EXPECT_NE(copy.pArray, twice.pArray);
    EXPECT_NE(copy.pArray->m_Array[0].pObj, item.pObj);
    EXPECT_EQ(copy.pArray->m_Array[0].pObj, copy.pArray->m_Array[1].pObj);
}

TEST_F(VariableBuiltIns, CloneDepthAndBoundMethods) {
    ZubObjectBase* outer = NewStruct();
    ZubObjectBase* inner = NewStruct();
    Set(outer, "inner", Obj(inner));
    ZubRValue shallow = Call(F_VariableClone, {Obj(outer), Number(0)});
    EXPECT_EQ(Get(shallow.pObj, "inner").pObj, inner);

    ZubObjectBase* outside = NewStruct();
    RValue own{};
    ZubSetScriptRef(&own);
    static_cast<CScriptRef*>(own.pObj)->Bind(outer);
    RValue foreign{};
    ZubSetScriptRef(&foreign);
    static_cast<CScriptRef*>(foreign.pObj)->Bind(outside);
    Set(outer, "own", own);
    Set(outer, "foreign", foreign);
    ZubRValue deep = Call(F_VariableClone, {Obj(outer)});
    auto* ownCopy = static_cast<CScriptRef*>(Get(deep.pObj, "own").pObj);
    auto* foreignCopy = static_cast<CScriptRef*>(Get(deep.pObj, "foreign").pObj);
    EXPECT_NE(ownCopy, own.pObj);
    EXPECT_EQ(ownCopy->m_boundSelf.pObj, deep.pObj);
    EXPECT_EQ(foreignCopy->m_boundSelf.pObj, outside);
    EXPECT_NE(Get(deep.pObj, "inner").pObj, inner);
}

TEST_F(VariableBuiltIns, StaticSetRefusesLoops) {
    ZubObjectBase* a = NewStruct();
    ZubObjectBase* b = NewStruct();
    Call(F_StaticSet, {Obj(b), Obj(a)});
    EXPECT_EQ(b->m_pProto, a);
    EXPECT_EQ(Call(F_StaticGet, {Obj(b)}).pObj, a);
    EXPECT_EQ(ErrorOf([&] { Call(F_StaticSet, {Obj(a), Obj(b)}); }),
              "static_set :: infinite loop detected, unable to set");
    EXPECT_EQ(a->m_pProto, nullptr);
    Call(F_StaticSet, {Obj(b), Undefined()});
    EXPECT_EQ(b->m_pProto, nullptr);
}

TEST_F(VariableBuiltIns, GlobalsByName) {
    ZubRValue name = Str("g_thing");
    EXPECT_EQ(Call(F_VariableGlobalExists, {name}).val, 0.0);
    Call(F_VariableGlobalSet, {name, Number(4)});
    EXPECT_EQ(Call(F_VariableGlobalExists, {name}).val, 1.0);
    EXPECT_EQ(Call(F_VariableGlobalGet, {name}).val, 4.0);
    ZubRValue instanceBuiltIn = Str("x");
    Call(F_VariableGlobalSet, {instanceBuiltIn, Number(9)});
    EXPECT_EQ(Call(F_VariableGlobalGet, {instanceBuiltIn}).Kind(), VALUE_UNDEFINED);
}

}  // namespace
