// Conversions of the object model: text to number, number to text, typeof,
// instanceof, the text form of structs and their JSON form.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Javascript_Conversion.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Function/Function_File.h"
#include "MethodFixture.h"

namespace {

class JSConversionTest : public MethodFixture {
protected:
    static RValue Text(const char* text) {
        RValue v{};
        ZubConstString(&v, text);
        return v;
    }

    static ZubObjectBase* NewStandardStruct() {
        ZubRValue value;
        JS_StandardBuiltInObjectConstructor(value, nullptr, nullptr, 0, nullptr);
        return value.pObj;
    }

    static std::string ToText(const RValue& value) {
        ZubRValue out;
        EXPECT_EQ(F_JS_ToString(&out, &value), 0);
        return out.Kind() == VALUE_STRING ? out.pRefString->get() : "<not a string>";
    }

    static std::string TypeOf(const RValue& value) {
        RValue arg = value;
        ZubRValue result;
        F_JSTypeof(result, nullptr, nullptr, 1, &arg);
        return result.pRefString->get();
    }

    static std::string StructText(ZubObjectBase* object) {
        ZubRValue result;
        F_Kez_Object_prototype_toString(result, reinterpret_cast<CInstance*>(object), nullptr, 0, nullptr);
        return result.pRefString->get();
    }

    static std::string Json(const RValue& value) {
        json_object* json = EncodeValue(nullptr, &value);
        std::string text = json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
        json_object_put(json);
        return text;
    }
};

struct TextToNumber {
    const char* text;
    double number;
};

class TextToNumberTest : public JSConversionTest, public ::testing::WithParamInterface<TextToNumber> {};

TEST_P(TextToNumberTest, TextConvertsToTheNumberItWhollySpells) {
    const RValue text = Text(GetParam().text);
    RValue out{};
    ASSERT_EQ(F_JS_ToNumber(&out, &text, false), 0);
    ASSERT_EQ(out.Kind(), VALUE_REAL);
    if (std::isnan(GetParam().number)) EXPECT_TRUE(std::isnan(out.val));
    else EXPECT_EQ(out.val, GetParam().number);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, TextToNumberTest,
                         ::testing::Values(TextToNumber{" 0x1F ", 31}, TextToNumber{"0x", 0}, TextToNumber{"0xG", NaN},
                                           TextToNumber{"1X5", NaN}, TextToNumber{"-Infinity", -Inf},
                                           TextToNumber{"Infinity", Inf}, TextToNumber{"+Infinity", Inf},
                                           TextToNumber{"Inf", NaN}, TextToNumber{" 12 ", 12},
                                           TextToNumber{"12abc", NaN}, TextToNumber{"", 0}, TextToNumber{"   ", 0},
                                           TextToNumber{"-2.5e3", -2500}, TextToNumber{".5", 0.5},
                                           TextToNumber{"\xE3\x80\x80" "7\xE2\x80\xA9", 7},
                                           TextToNumber{"\xC2\xA0" "8\xC2\xAD", 8}, TextToNumber{"abc", NaN}));

TEST_F(JSConversionTest, HexTextBeyondThirtyTwoBitsGivesAnInt64) {
    const RValue text = Text("0x80000000");
    RValue out{};
    F_JS_ToNumber(&out, &text, false);
    EXPECT_EQ(out.Kind(), VALUE_INT64);
    EXPECT_EQ(out.v64, 2147483648LL);
    const RValue small = Text("0x10");
    F_JS_ToNumber(&out, &small, true);
    EXPECT_EQ(out.Kind(), VALUE_INT64);
    EXPECT_EQ(out.v64, 16);
}

TEST_F(JSConversionTest, AnObjectValueWithANullPointerConvertsWithoutBeingLookedUp) {
    const RValue nullObject = ObjectValue(nullptr);
    RValue number{};
    EXPECT_EQ(F_JS_ToNumber(&number, &nullObject, false), 0);
    EXPECT_EQ(number.val, 0.0);
    EXPECT_EQ(ToText(nullObject), "null");
    ZubRValue primitive;
    EXPECT_EQ(F_JS_ToPrimitive(&primitive, &nullObject, HINT_STRING), 0);
    EXPECT_EQ(primitive.Kind(), VALUE_NULL);
    EXPECT_EQ(TypeOf(nullObject), "object");
    EXPECT_EQ(Json(nullObject), "null");
}

struct NumberToText {
    double number;
    const char* text;
};

class NumberToTextTest : public JSConversionTest, public ::testing::WithParamInterface<NumberToText> {};

TEST_P(NumberToTextTest, NumbersPrintInTheirShortestRoundTripForm) {
    EXPECT_EQ(ToText(Number(GetParam().number)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberToTextTest,
                         ::testing::Values(NumberToText{1e21, "1e+21"}, NumberToText{1e20, "100000000000000000000"},
                                           NumberToText{1.5e-7, "1.5e-7"}, NumberToText{1e-7, "1e-7"},
                                           NumberToText{0.000001, "0.000001"}, NumberToText{-0.0, "0"},
                                           NumberToText{0.1, "0.1"}, NumberToText{-2.5, "-2.5"},
                                           NumberToText{123.456, "123.456"}, NumberToText{1.2345e25, "1.2345e+25"},
                                           NumberToText{NaN, "NaN"}, NumberToText{Inf, "Infinity"},
                                           NumberToText{-Inf, "-Infinity"}));

TEST_F(JSConversionTest, OtherKindsPrintTheirNames) {
    RValue boolean = Number(1);
    boolean.kind = VALUE_BOOL;
    RValue null{};
    null.kind = VALUE_NULL;
    RValue int32{};
    int32.v32 = -7;
    int32.kind = VALUE_INT32;
    RValue pointer{};
    pointer.kind = VALUE_PTR;
    EXPECT_EQ(ToText(boolean), "true");
    EXPECT_EQ(ToText(null), "null");
    EXPECT_EQ(ToText(Undefined()), "undefined");
    EXPECT_EQ(ToText(int32), "-7");
    EXPECT_EQ(ToText(pointer), "[[unknown]]");
}

TEST_F(JSConversionTest, TypeofNamesEachKind) {
    ZubRValue array;
    CreateArray(&array, 0);
    RValue null{};
    null.kind = VALUE_NULL;
    RValue boolean = Number(0);
    boolean.kind = VALUE_BOOL;
    EXPECT_EQ(TypeOf(ObjectValue(JS_SetupFunction(RecordBuiltin, 0, false))), "function");
    EXPECT_EQ(TypeOf(array), "[[unknown]]");
    EXPECT_EQ(TypeOf(null), "object");
    EXPECT_EQ(TypeOf(ObjectValue(NewStandardStruct())), "object");
    EXPECT_EQ(TypeOf(Number(1)), "number");
    EXPECT_EQ(TypeOf(Text("a")), "string");
    EXPECT_EQ(TypeOf(boolean), "boolean");
    EXPECT_EQ(TypeOf(Undefined()), "undefined");
}

TEST_F(JSConversionTest, InstanceofWithAnUnsetLeftOperandThrowsAReferenceError) {
    RValue args[2] = {ObjectValue(JS_SetupFunction(RecordBuiltin, 0, false)), RValue{}};
    args[1].kind = VALUE_UNSET;
    ZubRValue result;
    try {
        F_JSInstanceOf(result, nullptr, nullptr, 2, args);
        FAIL() << "nothing was thrown";
    } catch (const ZubKezException& e) {
        const RValue* error = e.GetExceptionObject();
        ASSERT_EQ(error->Kind(), VALUE_OBJECT);
        EXPECT_STREQ(error->pObj->m_pClassName, "ReferenceError");
        EXPECT_STREQ(error->pObj->FindValue("message")->pRefString->get(), "lhs of instanceof does not exist");
    }
}

TEST_F(JSConversionTest, InstanceofFindsTheFunctionsPrototypeInTheChain) {
    CScriptRef* function = JS_SetupFunction(RecordBuiltin, 0, false);
    ZubObjectBase* prototype = NewStandardStruct();
    function->Add(0, prototype, 0);
    ZubObjectBase* made = NewStandardStruct();
    made->m_pProto = prototype;
    RValue args[2] = {ObjectValue(function), ObjectValue(made)};
    ZubRValue result;
    F_JSInstanceOf(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.Kind(), VALUE_BOOL);
    EXPECT_EQ(result.val, 1.0);
    args[1] = ObjectValue(NewStandardStruct());
    F_JSInstanceOf(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 0.0);
}

TEST_F(JSConversionTest, AStructPrintsItsMembersWithStringsQuoted) {
    ZubObjectBase* s = NewStandardStruct();
    s->Add("s", "a", PROPERTY_FLAGS_DEFAULT);
    s->Add("n", 1.0, PROPERTY_FLAGS_DEFAULT);
    const std::string text = StructText(s);
    EXPECT_TRUE(text == "{ s : \"a\", n : 1 }" || text == "{ n : 1, s : \"a\" }") << text;
    EXPECT_EQ(StructText(NewStandardStruct()), "{  }");
    EXPECT_EQ(ToText(ObjectValue(s)), text);
}

TEST_F(JSConversionTest, ASelfContainingStructPrintsTheRecursionWarning) {
    ZubObjectBase* s = NewStandardStruct();
    s->Add("me", s, PROPERTY_FLAGS_DEFAULT);
    EXPECT_EQ(StructText(s), "{ me : \"Warning: recursive struct found\" }");
    EXPECT_EQ(g_stringVisitedCurrent, 0);
}

TEST_F(JSConversionTest, AStructEncodesToJsonAndCyclesBecomeNull) {
    ZubObjectBase* s = NewStandardStruct();
    s->Add("n", 1.0, PROPERTY_FLAGS_DEFAULT);
    s->Add("big", 1LL << 40, PROPERTY_FLAGS_DEFAULT);
    s->Add("me", s, PROPERTY_FLAGS_DEFAULT);
    json_object* json = EncodeObject(s);
    json_object* member = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(json, "n", &member));
    EXPECT_EQ(json_object_get_double(member), 1.0);
    ASSERT_TRUE(json_object_object_get_ex(json, "big", &member));
    EXPECT_EQ(json_object_get_int64(member), 1LL << 40);
    ASSERT_TRUE(json_object_object_get_ex(json, "me", &member));
    ASSERT_NE(member, nullptr);
    ASSERT_TRUE(json_object_object_get_ex(member, "me", &member));
    EXPECT_EQ(member, nullptr);
    EXPECT_FALSE(json_object_object_get_ex(json, "toString", nullptr));
    json_object_put(json);
    EXPECT_EQ(Json(Number(NaN)), "\"@@nan$$\"");
}

}  // namespace
