// `new`, static structs and the entry points compiled constructors call to
// chain them.
#include <gtest/gtest.h>

#include "MethodFixture.h"

namespace {

int g_shapeIndex = -1;
int g_circleIndex = -1;
int g_shapeRuns = 0;

// Compiled constructors, in the order compiled code calls the entry points.
ZubRValue* ShapeConstructor(CInstance* self, CInstance*, ZubRValue& result, int, ZubRValue**) {
    ZubObjectBase* statics = ZubKez_GetStaticObject(g_shapeIndex);
    ++g_shapeRuns;
    ZubKez_SetObjectConstructorName(statics, "kez_Script_Shape");
    ZubKez_SetObjectConstructorName(reinterpret_cast<ZubObjectBase*>(self), "kez_Script_Shape");
    ZubKez_SetStaticObject(self, statics);
    return &result;
}

ZubRValue* CircleConstructor(CInstance* self, CInstance* other, ZubRValue& result, int argc, ZubRValue** args) {
    ZubObjectBase* statics = ZubKez_GetStaticObject(g_circleIndex);
    ZubKez_PrepareInheritanceCall();
    ShapeConstructor(self, other, result, argc, args);
    ZubKez_CopyStatic(self, statics, ZubKez_GetStaticObject(g_shapeIndex));
    ZubKez_SetObjectConstructorName(statics, "kez_Script_Circle");
    ZubKez_SetObjectConstructorName(reinterpret_cast<ZubObjectBase*>(self), "kez_Script_Circle");
    ZubKez_SetStaticObject(self, statics);
    return &result;
}

class ConstructorTest : public MethodFixture {
protected:
    void SetUp() override {
        MethodFixture::SetUp();
        g_shapeRuns = 0;
        g_shapeIndex = AddScript("kez_Script_Shape", ShapeConstructor, true);
        g_circleIndex = AddScript("kez_Script_Circle", CircleConstructor, true);
    }

    static ZubRValue New(std::vector<RValue> args) {
        ZubRValue result;
        result.kind = VALUE_UNDEFINED;
        F_JSNewKezObject(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
};

TEST_F(ConstructorTest, NewWithoutArgumentsGivesAnEmptyStandardStruct) {
    ZubRValue s = New({});
    ASSERT_EQ(s.Kind(), VALUE_OBJECT);
    EXPECT_STREQ(s.pObj->m_pClassName, "struct");
    EXPECT_EQ(s.pObj->m_pProto, g_ZubJSStandardBuiltInObjectPrototype);
    EXPECT_EQ(s.pObj->m_zubvarsMap == nullptr ? 0 : s.pObj->m_zubvarsMap->m_numUsed, 0);
}

TEST_F(ConstructorTest, ParentAndChildConstructorsChainTheirStatics) {
    ZubRValue circle = New({Number(g_circleIndex)});
    ASSERT_EQ(circle.Kind(), VALUE_OBJECT);
    ZubObjectBase* circleStatic = ZubKez_GetStaticObject(g_circleIndex);
    ZubObjectBase* shapeStatic = ZubKez_GetStaticObject(g_shapeIndex);
    EXPECT_EQ(circle.pObj->m_pProto, circleStatic);
    EXPECT_EQ(circleStatic->m_pProto, shapeStatic);
    EXPECT_EQ(shapeStatic->m_pProto, g_ZubJSStandardBuiltInObjectPrototype);
    EXPECT_STREQ(circle.pObj->m_pClassName, "kez_Script_Shape") << "the first name given stays";
    EXPECT_STREQ(circleStatic->m_pClassName, "kez_Script_Circle");
    EXPECT_EQ(g_ZubCConstructorCalledFromNew, 0) << "restored after new";

    const RValue* global = g_pGlobal->FindValue("Circle");
    ASSERT_NE(global, nullptr) << "new of an index stores the constructor as a global variable";
    ASSERT_NE(AsMethod(*global), nullptr);
    EXPECT_FALSE(AsMethod(*global)->IsBound());
    EXPECT_EQ(New({Number(g_circleIndex)}).pObj->m_pProto, circleStatic);
}

TEST_F(ConstructorTest, ADirectCallIsReportedAndStillLinksTheStatics) {
    ZubObjectBase* s = NewStruct();
    ZubRValue result;
    EXPECT_EQ(ErrorOf([&] { ShapeConstructor(reinterpret_cast<CInstance*>(s), nullptr, result, 0, nullptr); }),
              "calling a constructor directly - constructors should only be called using new\n");
    EXPECT_EQ(s->m_pProto, ZubKez_GetStaticObject(g_shapeIndex));
}

TEST_F(ConstructorTest, NewOfAMethodThatIsNotAConstructorIsReportedAndGoesOn) {
    RValue method = Method(ObjectValue(NewStruct()), Number(m_record));
    EXPECT_EQ(ErrorOf([&] { New({method}); }), "target function for 'new' must be a constructor");

    g_fSuppressErrors = 1;
    ZubRValue s = New({method, Number(4)});
    EXPECT_EQ(s.pObj->m_pProto, ZubKez_GetStaticObject(m_record));
    EXPECT_EQ(reinterpret_cast<ZubObjectBase*>(s_call.self), s.pObj);
    EXPECT_EQ(s_call.other, reinterpret_cast<CInstance*>(AsMethod(method)->m_boundSelf.pObj)) << "other is the bound object";
    EXPECT_EQ(s_call.args, std::vector<double>{4});
}

TEST_F(ConstructorTest, StaticObjectsByIndex) {
    EXPECT_EQ(ZubKez_GetStaticObject(99999), nullptr);
    ZubObjectBase* first = ZubKez_GetStaticObject(g_shapeIndex);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZubKez_GetStaticObject(g_shapeIndex), first);
    EXPECT_STREQ(first->m_pClassName, "kez_Script_Shape");
    EXPECT_EQ(ZubKez_GetStaticObject(CALLABLE_SCRIPT_BASE + 500), nullptr);

    ZubObjectBase* s = NewStruct();
    ZubKez_SetObjectConstructorName(s, "first");
    ZubKez_SetObjectConstructorName(s, "second");
    EXPECT_STREQ(s->m_pClassName, "first");
}

}  // namespace
