// Constructors and method values written as game scripts.
#include <gtest/gtest.h>

#include "Files/Code/Code_Method.h"
#include "Files/Script/Script_Main.h"
#include "KezTest.h"

using namespace kez;

KEZ_VAR(label);
KEZ_VAR(radius);
KEZ_VAR(scale);
KEZ_VAR(grow);

KEZ_DECL_SCRIPT(Shape);
KEZ_DECL_SCRIPT(Circle);
KEZ_DECL_SCRIPT(scr_circle_grow);

KEZ_SCRIPT(Shape, name) {
    constructor(Shape);
    self[label] = name;
    return undefined;
}

KEZ_SCRIPT(Circle, name, r) {
    inherit(Shape, name);
    constructor(Circle, Shape);
    self[radius] = r;
    self[grow] = method_value(scr_circle_grow, self);
    return undefined;
}

KEZ_SCRIPT(scr_circle_grow, by) {
    self[radius] += by * other[scale];
    return self[radius];
}

KEZ_SCRIPT(scr_make_and_grow_circle) {
    var c = new_(Circle, "ring"_kz, 2);
    self[scale] = 10;
    call(c[grow], 3);
    return c;
}

using namespace KEZ_UNIT_NS;

namespace {

class ConstructorScripts : public KezTest {
protected:
    void SetUp() override {
        KezTest::SetUp();
        Script_Prepare();
        g_ZubCConstructorCalledFromNew = 0;
        for (const char* name : {"kez_Script_Shape", "kez_Script_Circle"})
            Script_Data(Script_Find(name))->m_flags |= SCRIPT_FLAG_CONSTRUCTOR;
    }
};

}  // namespace

TEST_F(ConstructorScripts, ChildConstructorChainsStaticsAndItsMethodRunsOnTheStruct) {
    CInstance caller(260010);
    ZubRValue result;
    kez_Script_scr_make_and_grow_circle(&caller, &caller, result, 0, nullptr);

    ASSERT_EQ(result.Kind(), VALUE_OBJECT);
    ZubObjectBase* circle = result.pObj;
    const Value name = Value(result)[label];
    const Value size = Value(result)[radius];
    EXPECT_EQ(kez_test::Text(name), "ring");
    EXPECT_EQ(size, 32) << "2 + 3 * the caller's scale of 10";
    EXPECT_EQ(circle->m_pProto, ZubKez_GetStaticObject(Circle.index()));
    EXPECT_EQ(circle->m_pProto->m_pProto, ZubKez_GetStaticObject(Shape.index()));
    EXPECT_STREQ(circle->m_pClassName, "kez_Script_Shape");
}

TEST_F(ConstructorScripts, AConstructorCalledWithoutNewIsReported) {
    CInstance caller(260011);
    Frame frame("test", &caller, &caller);
    EXPECT_EQ(kez_test::ErrorOf([] { Shape("x"_kz); }),
              "calling a constructor directly - constructors should only be called using new\n");
    EXPECT_EQ(caller.m_pProto, ZubKez_GetStaticObject(Shape.index()));
}
