#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cmath>
#include <string>
#include <vector>

#include "../Code/MethodFixture.h"
#include "Files/Function/Function_Data_Structures_List.h"
#include "Files/Function/Function_Data_Structures_Map.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Json.h"
#include "Files/Option/Option_Main.h"
#include "Files/Support/DS_Map.h"
#include "ListStackFixture.h"

using namespace dstest;
using namespace valuetest;

namespace {

class JsonBuiltins : public BuiltinFixture {
protected:
    void SetUp() override {
        BuiltinFixture::SetUp();
        m_strict = g_strictJsonHandling;
        g_strictJsonHandling = true;
    }
    void TearDown() override {
        g_strictJsonHandling = m_strict;
        BuiltinFixture::TearDown();
    }
    bool m_strict = false;

    ZubRValue NewMap() { return Call(F_DsMapCreate, {}); }
    std::string Encode(const ZubRValue& map, bool pretty = false) {
        return Text(Call(F_JsonEncode, {map, pretty}, "json_encode"));
    }
    std::string Stringify(const ZubRValue& value) { return Text(Call(F_JsonEncodeExt, {value}, "json_stringify")); }
    ZubRValue Parse(const char* text) { return Call(F_JsonParse, {Str(text)}, "json_parse"); }
    ZubRValue Decode(const ZubRValue& text) { return Call(F_JsonDecode, {text}, "json_decode"); }
    ZubRValue Find(const ZubRValue& map, const char* key) { return Call(F_DsMapFindValue, {map, Str(key)}); }
};

TEST_F(JsonBuiltins, EncodeWritesDoublesTheLibrarysWay) {
    const ZubRValue map = NewMap();
    Call(F_DsMapAdd, {map, Str("a"), 1});
    EXPECT_EQ(Encode(map), "{\"a\":1.0}");
    json_object* expected = json_tokener_parse("{\"a\":1.0}");
    EXPECT_EQ(Encode(map, true), json_object_to_json_string_ext(expected, JSON_C_TO_STRING_PRETTY));
    json_object_put(expected);
    Call(F_DsMapAdd, {map, 1, 0.1});
    EXPECT_EQ(Encode(map).find("\"1\":0.10000000000000001") != std::string::npos, true) << Encode(map);
    EXPECT_EQ(Encode(Ref(REF_DS_MAP, 9)), "");
}

TEST_F(JsonBuiltins, NestedContainersFollowTheirMarks) {
    const ZubRValue map = NewMap();
    const ZubRValue list = Call(F_DsListCreate, {});
    Call(F_DsListAdd, {list, 1, Str("two")});
    Call(F_DsMapAddList, {map, Str("marked"), list});
    Call(F_DsMapSet, {map, Str("handle"), list});
    Call(F_DsMapSet, {map, Str("number"), static_cast<double>(list.v32)});
    Call(F_DsListMarkAsMap, {list, 0});
    const std::string text = Encode(map);
    EXPECT_NE(text.find("\"marked\":[null,\"two\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"handle\":\"@ref ds_list(0)\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"number\":0.0"), std::string::npos) << text;
}

TEST_F(JsonBuiltins, AMapThatHoldsItselfEncodesTheInnerOccurrenceAsNull) {
    const ZubRValue map = NewMap();
    const ZubRValue list = Call(F_DsListCreate, {});
    Call(F_DsListAdd, {list, map});
    Call(F_DsListMarkAsMap, {list, 0});
    Call(F_DsMapAddList, {map, Str("loop"), list});
    EXPECT_EQ(Encode(map), "{\"loop\":[null]}");
}

TEST_F(JsonBuiltins, StringifyTagsWhatJsonCannotCarry) {
    struct Case {
        ZubRValue value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {std::nan(""), "\"@@nan$$\""},
        {INFINITY, "\"@@infinity$$\""},
        {-INFINITY, "\"@@-infinity$$\""},
        {OfKind(VALUE_INT64, (int64_t{1} << 53) + 1), "\"@i64@20000000000001$i64$\""},
        {OfKind(VALUE_INT64, 2147483647), "2147483647.0"},
        {OfKind(VALUE_INT64, 5), "5"},
        {Str("x"), "\"x\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Stringify(c.value), c.text);
    EXPECT_EQ(ErrorOf([&] { Call(F_JsonEncodeExt, {}, "json_stringify"); }), "json_stringify expects a parameter");
}

TEST_F(JsonBuiltins, ParseHonoursStrictHandling) {
    EXPECT_EQ(ErrorOf([&] { Parse("1 x"); }), "JSON parse error : extra characters at the end of JSON");
    EXPECT_EQ(Parse(" 1 \n").val, 1.0);
    g_strictJsonHandling = false;
    EXPECT_EQ(Parse("1 x").val, 1.0);
    g_strictJsonHandling = true;
    for (const char* bad : {"{", "[1,", "tru", "{\"a\":}", "   "})
        EXPECT_NE(ErrorOf([&] { Parse(bad); }).find("JSON parse error : "), std::string::npos) << bad;
    EXPECT_EQ(Parse("").kind, VALUE_UNDEFINED);
    EXPECT_EQ(Parse("null").kind, VALUE_UNDEFINED);
    EXPECT_EQ(ErrorOf([&] { Call(F_JsonParse, {5}, "json_parse"); }), "json_parse : expects a string argument");
}

TEST_F(JsonBuiltins, ParseRejectsDeepNestingCleanly) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_NE(ErrorOf([&] { Parse(deep.c_str()); }), "");
    const std::string fine = std::string(200, '[') + std::string(200, ']');
    EXPECT_EQ(Parse(fine.c_str()).kind, VALUE_ARRAY);
}

TEST_F(JsonBuiltins, ParseDecodesTaggedStrings) {
    EXPECT_TRUE(std::isnan(Parse("\"@@nan$$\"").val));
    EXPECT_EQ(Parse("\"@@-infinity$$\"").val, -INFINITY);
    const ZubRValue big = Parse("\"@i64@20000000000001$i64$\"");
    EXPECT_EQ(big.kind, VALUE_INT64);
    EXPECT_EQ(big.v64, (int64_t{1} << 53) + 1);
    EXPECT_EQ(Text(Parse("\"@i64@20000000000001\"")), "@i64@20000000000001");
    EXPECT_EQ(Text(Parse("\"@plain\"")), "@plain");
    const ZubRValue kept = Call(F_JsonParse, {Str("\"@@nan$$\""), OfKind(VALUE_UNDEFINED), true}, "json_parse");
    EXPECT_EQ(Text(kept), "@@nan$$");

    const ZubRValue map = NewMap();
    const ZubRValue handle = Parse("\"@ref ds_map(0)\"");
    EXPECT_EQ(handle.kind, VALUE_REF);
    EXPECT_EQ(handle.v64, map.v64);
    EXPECT_EQ(Parse("\"@ref ds_map(7)\"").v32, -1);
    EXPECT_EQ(Parse("\"@ref instance(123456)\"").v32, -4);
    EXPECT_EQ(Parse("\"@ref nothing(1)\"").kind, VALUE_UNDEFINED);
}

TEST_F(JsonBuiltins, ParseNumbers) {
    const ZubRValue big = Parse("3000000000");
    EXPECT_EQ(big.kind, VALUE_INT64);
    EXPECT_EQ(big.v64, 3000000000);
    const ZubRValue small = Parse("30");
    EXPECT_EQ(small.kind, VALUE_REAL);
    EXPECT_EQ(small.val, 30.0);
    EXPECT_EQ(Parse("true").kind, VALUE_BOOL);
    const ZubRValue array = Parse("[1,2]");
    ASSERT_EQ(array.kind, VALUE_ARRAY);
    EXPECT_EQ(array.pArray->length, 2);
    EXPECT_EQ(array.pArray->m_Array[1].val, 2.0);
}

TEST_F(JsonBuiltins, DecodeWrapsWhatIsNotAnObject) {
    struct Case {
        ZubRValue input;
        uint32_t kind;
        const char* text;
        double number;
    };
    const std::vector<Case> cases = {
        {Str("5"), VALUE_REAL, nullptr, 5},
        {Str("not json"), VALUE_STRING, "not json", 0},
        {Str("null"), VALUE_STRING, "null", 0},
        {Str(""), VALUE_STRING, "", 0},
        {7, VALUE_REAL, nullptr, 7},
        {Str("[1]"), VALUE_REAL, nullptr, 0},
    };
    for (const Case& c : cases) {
        const ZubRValue map = Decode(c.input);
        ASSERT_EQ(map.kind, VALUE_REF);
        const ZubRValue value = Find(map, "default");
        EXPECT_EQ(value.kind, c.kind);
        if (c.text != nullptr) {
            EXPECT_EQ(Text(value), c.text);
        } else if (c.number != 0) {
            EXPECT_EQ(value.val, c.number);
        }
    }
    EXPECT_EQ(Call(F_DsMapIsList, {Decode(Str("[1]")), Str("default")}).val, 1.0);
}

TEST_F(JsonBuiltins, DecodeBuildsMarkedTreesThatEncodeBack) {
    const char* text = "{\"name\":\"deck\",\"cards\":[1,{\"id\":3000000000},null],\"flag\":true}";
    const ZubRValue map = Decode(Str(text));
    EXPECT_EQ(Text(Find(map, "name")), "deck");
    EXPECT_EQ(Find(map, "flag").val, 1.0);
    EXPECT_EQ(Call(F_DsMapIsList, {map, Str("cards")}).val, 1.0);
    const std::string again = Encode(map);
    for (const char* member : {"\"name\":\"deck\"", "\"cards\":[1.0,{\"id\":3000000000.0},null]", "\"flag\":1.0"})
        EXPECT_NE(again.find(member), std::string::npos) << again;

    const int32_t index = JSONToDSMap("{\"k\":[1]}", -1);
    EXPECT_GE(index, 0);
    char* out = nullptr;
    DSMapToJSON(index, &out);
    EXPECT_STREQ(out, "{ \"k\": [ 1.0 ] }");
    ZubFree(out);
    EXPECT_EQ(JSONToDSMap("[1]", -1), -1);
    EXPECT_EQ(JSONToDSMap("{", -1), -1);
}

// ---------------------------------------------------------------- filters

class JsonFilters : public MethodFixture {
protected:
    static inline std::vector<std::string> s_names;

    void SetUp() override {
        MethodFixture::SetUp();
        s_names.clear();
        m_filter = AddScript("kez_Script_json_filter", Filter);
    }
    void TearDown() override {
        FreeAllDataStructures();
        MethodFixture::TearDown();
    }

    // Records the name and doubles numbers.
    static ZubRValue* Filter(CInstance*, CInstance*, ZubRValue& result, int, ZubRValue** args) {
        s_names.push_back(args[0]->pRefString->get());
        result = *args[1];
        if (args[1]->kind == VALUE_REAL) result = args[1]->val * 2;
        return &result;
    }

    int m_filter = -1;
};

TEST_F(JsonFilters, ParseFilterSeesElementsLastFirstThenTheWhole) {
    ZubRValue args[2] = {Str("[1,2]"), ZubRValue(m_filter)};
    ZubRValue result;
    F_JsonParse(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(s_names, (std::vector<std::string>{"1", "0", ""}));
    ASSERT_EQ(result.kind, VALUE_ARRAY);
    EXPECT_EQ(result.pArray->m_Array[0].val, 2.0);
    EXPECT_EQ(g_pJSON_Kez_Func, nullptr);
}

TEST_F(JsonFilters, StringifyFilterReplacesValues) {
    RValue args[3] = {Number(4), Number(0), Number(m_filter)};
    ZubRValue result;
    F_JsonEncodeExt(result, nullptr, nullptr, 3, args);
    EXPECT_STREQ(result.pRefString->get(), "8.0");
    EXPECT_EQ(s_names, (std::vector<std::string>{""}));
    EXPECT_EQ(g_pJSON_Kez_InFunc, nullptr);
}

}  // namespace
