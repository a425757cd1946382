#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_Kind.h"
#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "IosWriter.h"
#include "SpriteWriter.h"
#include "ValueTestUtil.h"
#include "VariableFixture.h"

namespace {

using valuetest::ErrorOf;
using valuetest::OfKind;
using valuetest::Ref;
using valuetest::Str;

constexpr uint32_t kSpriteRef = 0x1000001;
constexpr uint32_t kBufferRef = 0x8000001;
constexpr uint32_t kLayerRef = 0x8000006;

void KindTestConstructor(RValue&, CInstance*, CInstance*, int, RValue*) {}

class KindTests : public VariableFixture {
protected:
    void SetUp() override {
        VariableFixture::SetUp();
        Sprite_Init();
        iosbuild::IosWriter writer;
        const iosbuild::IosSpriteChunk chunk = iosbuild::WriteSprites(writer, {std::nullopt, Named("spr_x")});
        m_file = writer.Finish();
        Wad_SetBounds(m_file.data(), m_file.size());
        ASSERT_TRUE(Sprite_Load(m_file.data() + chunk.payload, chunk.length, m_file.data()));
        g_HandleTableCounts = {};
        g_HandleTableCounts.highestInstanceId = 100005;
        g_HandleTableCounts.buffers = 2;
    }

    void TearDown() override {
        Sprite_Init();
        g_HandleTableCounts = {};
        VariableFixture::TearDown();
    }

    static iosbuild::IosSprite Named(const char* name) {
        iosbuild::IosSprite sprite;
        sprite.name = name;
        return sprite;
    }

    std::vector<uint8_t> m_file;

    using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

    static ZubRValue Call(Builtin builtin, std::vector<ZubRValue> args) {
        ZubRValue result = OfKind(VALUE_UNDEFINED);
        builtin(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    static std::string CallError(Builtin builtin, std::vector<ZubRValue> args) {
        return ErrorOf([&] { Call(builtin, std::move(args)); });
    }

    static ZubRValue ObjectValue(ZubObjectBase* object) {
        ZubRValue value = OfKind(VALUE_OBJECT);
        value.pObj = object;
        return value;
    }

    static ZubRValue Method() {
        ZubRValue value;
        ZubSetScriptRef(&value);
        return value;
    }

    static ZubRValue WeakRefTo(ZubObjectBase* target) {
        ZubRValue args[1] = {ObjectValue(target)};
        ZubRValue result = OfKind(VALUE_UNDEFINED);
        F_WeakRefCreate(result, nullptr, nullptr, 1, args);
        return result;
    }

    // A struct whose prototype has the class name.
    ZubObjectBase* StructOfClass(const char* className) {
        ZubObjectBase* proto = NewStruct();
        proto->m_pClassName = className;
        ZubObjectBase* object = NewStruct();
        object->m_pProto = proto;
        return object;
    }

    static std::string Text(const ZubRValue& value) {
        return value.Kind() == VALUE_STRING ? value.pRefString->get() : "<" + std::to_string(value.Kind()) + ">";
    }

    static bool IsTrue(const ZubRValue& value) { return value.Kind() == VALUE_BOOL && value.val == 1.0; }
};

// ---------------------------------------------------------------- handles

TEST_F(KindTests, HandleParse) {
    struct Case {
        const char* text;
        uint32_t kind;  // VALUE_UNDEFINED when the result stays undefined
        uint32_t refKind;
        int32_t index;
    };
    const Case cases[] = {
        {"ref sprite spr_x", VALUE_REF, kSpriteRef, 1},
        {"ref sprite 0", VALUE_REF, kSpriteRef, -1},  // an empty slot
        {"ref sprite spr_none", VALUE_REF, kSpriteRef, -1},
        {"ref instance 5", VALUE_REF, REF_INSTANCE, -4},
        {"ref instance 100003 extra", VALUE_REF, REF_INSTANCE, 100003},
        {"ref instance 100006", VALUE_REF, REF_INSTANCE, -4},
        {"ref buffer 1", VALUE_REF, kBufferRef, 1},
        {"ref buffer 2", VALUE_REF, kBufferRef, -1},
        {"ref layer 77", VALUE_REF, kLayerRef, 77},
        {"sprite 3", VALUE_UNDEFINED, 0, 0},
        {"ref sprite", VALUE_UNDEFINED, 0, 0},
        {"ref nothing 3", VALUE_UNDEFINED, 0, 0},
    };
    for (const Case& c : cases) {
        const ZubRValue result = Call(F_HandleParse, {Str(c.text)});
        ASSERT_EQ(result.Kind(), c.kind) << c.text;
        if (c.kind == VALUE_REF) {
            EXPECT_EQ(result.v64, Ref(c.refKind, c.index).v64) << c.text;
        }
    }
}

// ---------------------------------------------------------------- kind tests

TEST_F(KindTests, KindTestsAnswerBools) {
    ZubRValue number = 3.0;
    ZubRValue method = Method();
    ZubRValue weak = WeakRefTo(NewStruct());
    CInstance instance(100001);
    struct Case {
        const char* label;
        Builtin builtin;
        ZubRValue value;
        bool expected;
    };
    const Case cases[] = {
        {"is_real number", F_IsReal, number, true},
        {"is_real int32", F_IsReal, ZubInt32Value(1), false},
        {"is_numeric ref", F_IsNumeric, Ref(REF_INSTANCE, 1), true},
        {"is_numeric bool", F_IsNumeric, ZubRValue(true), true},
        {"is_numeric string", F_IsNumeric, Str("1"), false},
        {"is_bool", F_IsBool, ZubRValue(true), true},
        {"is_string", F_IsString, Str("a"), true},
        {"is_undefined", F_IsUndefined, OfKind(VALUE_UNDEFINED), true},
        {"is_int64", F_IsInt64, ZubInt64Value(1), true},
        {"is_int32", F_IsInt32, ZubInt64Value(1), false},
        {"is_ptr", F_IsPtr, OfKind(VALUE_PTR), true},
        {"is_handle", F_IsHandle, Ref(kSpriteRef, 1), true},
        {"is_struct method", F_IsStruct, method, true},
        {"is_struct weakref", F_IsStruct, weak, true},
        {"is_struct instance", F_IsStruct, ObjectValue(&instance), false},
        {"is_struct null object", F_IsStruct, OfKind(VALUE_OBJECT), false},
        {"is_method method", F_IsMethod, method, true},
        {"is_method struct", F_IsMethod, ObjectValue(NewStruct()), false},
        {"is_callable method", F_IsCallable, method, true},
        {"is_nan 'abc'", F_IsNaN, Str("abc"), true},
        {"is_nan '12'", F_IsNaN, Str("12"), false},
        {"is_nan undefined", F_IsNaN, OfKind(VALUE_UNDEFINED), true},
        {"is_nan struct", F_IsNaN, ObjectValue(NewStruct()), true},
        {"is_nan NaN", F_IsNaN, ZubRValue(std::nan("")), true},
        {"is_nan 5", F_IsNaN, number, false},
        {"is_nan ptr", F_IsNaN, OfKind(VALUE_PTR), false},
        {"is_infinity", F_IsInfinity, ZubRValue(-INFINITY), true},
        {"is_infinity string", F_IsInfinity, Str("abc"), false},
    };
    for (const Case& c : cases) {
        const ZubRValue result = Call(c.builtin, {c.value});
        ASSERT_EQ(result.Kind(), static_cast<uint32_t>(VALUE_BOOL)) << c.label;
        EXPECT_EQ(result.val, c.expected ? 1.0 : 0.0) << c.label;
    }
}

TEST_F(KindTests, Conversions) {
    EXPECT_EQ(Call(F_Real, {Str("2.5")}).val, 2.5);
    const ZubRValue truth = Call(F_Bool, {ZubRValue(0.6)});
    EXPECT_TRUE(IsTrue(truth));
    const ZubRValue big = Call(F_Int64, {Str("4294967296")});
    EXPECT_EQ(big.Kind(), static_cast<uint32_t>(VALUE_INT64));
    EXPECT_EQ(big.v64, 4294967296LL);
    EXPECT_EQ(Call(F_Ptr, {ZubRValue(16)}).Kind(), static_cast<uint32_t>(VALUE_PTR));
}

// ---------------------------------------------------------------- names

TEST_F(KindTests, TypeofNamesTheKindAndRefusesUnset) {
    EXPECT_EQ(Text(Call(F_Typeof, {ZubRValue(1)})), "number");
    EXPECT_EQ(CallError(F_Typeof, {ZubRValue()}), "typeof : argument is unset");
}

TEST_F(KindTests, InstanceofNamesTheClass) {
    CInstance instance(100001);
    ZubObjectBase* anonymous = NewStruct();
    struct Case {
        const char* label;
        ZubRValue value;
        const char* expected;  // null: undefined
    };
    const Case cases[] = {
        {"struct literal", ObjectValue(StructOfClass("___struct___12")), "struct"},
        {"constructed", ObjectValue(StructOfClass("kez_Script_Card")), "Card"},
        {"own class name", ObjectValue([&] {
             anonymous->m_pClassName = "Thing";
             return anonymous;
         }()),
         "Thing"},
        {"no class name", ObjectValue(NewStruct()), "<unknown>"},
        {"global", ObjectValue(g_pGlobal), "global"},
        {"instance", ObjectValue(&instance), "instance"},
        {"method", Method(), "function"},
        {"weakref", WeakRefTo(NewStruct()), "weakref"},
        {"number", ZubRValue(3), nullptr},
        {"null object", OfKind(VALUE_OBJECT), nullptr},
    };
    for (const Case& c : cases) {
        const ZubRValue result = Call(F_Instanceof, {c.value});
        if (c.expected == nullptr)
            EXPECT_EQ(result.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED)) << c.label;
        else
            EXPECT_EQ(Text(result), c.expected) << c.label;
    }
    EXPECT_EQ(CallError(F_Instanceof, {ZubRValue(1), ZubRValue(2)}), "too many arguments to instanceof");
}

TEST_F(KindTests, IsInstanceofWalksPrototypesFromTheFirstOne) {
    int existing = -1;
    if (!Code_Function_Find("KindTestConstructor", &existing)) Function_Add("KindTestConstructor", KindTestConstructor, 0, true);
    int index = -1;
    ASSERT_TRUE(Code_Function_Find("KindTestConstructor", &index));
    ZubObjectBase* child = StructOfClass("Child");
    child->m_pProto->m_pProto = NewStruct();
    child->m_pProto->m_pProto->m_pClassName = "KindTestConstructor";
    ZubObjectBase* self = NewStruct();
    self->m_pClassName = "KindTestConstructor";

    EXPECT_TRUE(IsTrue(Call(F_IsInstanceof, {ObjectValue(child), ZubRValue(index)})));
    EXPECT_FALSE(IsTrue(Call(F_IsInstanceof, {ObjectValue(self), ZubRValue(index)})));
    EXPECT_FALSE(IsTrue(Call(F_IsInstanceof, {Method(), ZubRValue(index)})));
    EXPECT_FALSE(IsTrue(Call(F_IsInstanceof, {ObjectValue(child), ZubRValue(0x1000000 + the_numb)})));
}

// ---------------------------------------------------------------- weak references

TEST_F(KindTests, WeakRefAliveFollowsTheTarget) {
    ZubObjectBase* target = NewStruct();
    ZubRValue weak = WeakRefTo(target);
    EXPECT_TRUE(IsTrue(Call(F_WeakRefAlive, {weak})));
    static_cast<CWeakRef*>(weak.pObj)->SetReference(nullptr);
    const ZubRValue dead = Call(F_WeakRefAlive, {weak});
    EXPECT_EQ(dead.Kind(), static_cast<uint32_t>(VALUE_BOOL));
    EXPECT_EQ(dead.val, 0.0);
    EXPECT_EQ(Call(F_WeakRefAlive, {ZubRValue(1)}).Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
}

TEST_F(KindTests, WeakRefCreateOfAnInstanceIdAndErrors) {
    CInstance instance(100002);
    const ZubRValue weak = Call(F_WeakRefCreate, {ZubRValue(100002)});
    ASSERT_EQ(weak.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
    EXPECT_EQ(static_cast<CWeakRef*>(weak.pObj)->m_pTarget, &instance);
    static_cast<CWeakRef*>(weak.pObj)->SetReference(nullptr);
    EXPECT_EQ(CallError(F_WeakRefCreate, {ZubRValue(100099)}), "invalid argument passed to weak_ref_create");
    EXPECT_EQ(CallError(F_WeakRefCreate, {}), "incorrect number of arguments to weak_ref_create");
}

TEST_F(KindTests, WeakRefAnyAliveOverARange) {
    ZubRValue alive = WeakRefTo(NewStruct());
    ZubRValue dead = WeakRefTo(NewStruct());
    static_cast<CWeakRef*>(dead.pObj)->SetReference(nullptr);
    ZubRValue array;
    CreateArray(&array, 0);
    for (const ZubRValue* element : {&dead, &alive, &dead}) AddRValueToArray(&array, element);
    ZubRValue number = 4.0;
    AddRValueToArray(&array, &number);

    struct Case {
        std::vector<ZubRValue> range;
        uint32_t kind;
        bool any;
    };
    const Case cases[] = {
        {{}, VALUE_UNDEFINED, false},                        // the number in range
        {{ZubRValue(0), ZubRValue(3)}, VALUE_BOOL, true},
        {{ZubRValue(2), ZubRValue(1)}, VALUE_BOOL, false},
        {{ZubRValue(-1), ZubRValue(2)}, VALUE_BOOL, false},  // clamped to [0, 1)
        {{ZubRValue(-1), ZubRValue(3)}, VALUE_BOOL, true},
        {{ZubRValue(2), ZubRValue(100)}, VALUE_UNDEFINED, false},
        {{ZubRValue(4)}, VALUE_UNDEFINED, false},
        {{ZubRValue(0), ZubRValue(0)}, VALUE_UNDEFINED, false},
    };
    for (const Case& c : cases) {
        std::vector<ZubRValue> args{array};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const ZubRValue result = Call(F_WeakRefAnyAlive, args);
        ASSERT_EQ(result.Kind(), c.kind) << args.size();
        if (c.kind == VALUE_BOOL) {
            EXPECT_EQ(result.val, c.any ? 1.0 : 0.0);
        }
    }
    EXPECT_EQ(CallError(F_WeakRefAnyAlive, {ZubRValue(5)}), "first argument to weak_ref_any_alive is not an array");
    EXPECT_EQ(CallError(F_WeakRefAnyAlive, {}), "incorrect number of arguments to weak_ref_any_alive");
    static_cast<CWeakRef*>(alive.pObj)->SetReference(nullptr);
}

}  // namespace
