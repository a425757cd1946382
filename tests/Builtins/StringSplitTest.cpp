#include "../Code/ValueTestUtil.h"
#include "StringFixture.h"

using valuetest::ErrorOf;

class StringTrim : public StringFixture {};

TEST_F(StringTrim, Spaces) {
    EXPECT_EQ(Text(F_StringTrim, {S(" \t x y \xE3\x80\x80")}), "x y");
    EXPECT_EQ(Text(F_StringTrimStart, {S("  x  ")}), "x  ");
    EXPECT_EQ(Text(F_StringTrimEnd, {S("  x \xC2\xA0")}), "  x");
    EXPECT_EQ(Text(F_StringTrim, {S(" \n ")}), "");
}

TEST_F(StringTrim, ListedStrings) {
    EXPECT_EQ(Text(F_StringTrimEnd, {S("xabab"), Strings({"ab"})}), "x");
    EXPECT_EQ(Text(F_StringTrimStart, {S("-=-=x-="), Strings({"=", "-"})}), "x-=");
    EXPECT_EQ(Text(F_StringTrim, {S("--x--"), Strings({"-"})}), "x");
    EXPECT_EQ(Text(F_StringTrim, {S("aaxaa"), Strings({"", "a"})}), "x");
}

TEST_F(StringTrim, Errors) {
    EXPECT_EQ(ErrorOf([&] { Call(F_StringTrim, {S("x"), Strings({"a"}), N(1)}); }),
              "string_trim :: function expects either 1 or 2 arguments");
    EXPECT_EQ(ErrorOf([&] { Call(F_StringTrimStart, {}); }),
              "string_trim_start:: function expects either 1 or 2 arguments");
    ZubRValue list = Strings({"a"});
    AddRValueToArray(&list, &static_cast<const RValue&>(N(1)));
    EXPECT_EQ(ErrorOf([&] { Call(F_StringTrimEnd, {S("x"), list}); }),
              "string_trim_end :: argument1 should be an array of strings");
}

class StringSplit : public StringFixture {};

TEST_F(StringSplit, Delimiter) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Elements(Call(F_StringSplit, {S("a,,b"), S(","), N(1)})), (List{"a", "b"}));
    EXPECT_EQ(Elements(Call(F_StringSplit, {S("a,,b"), S(",")})), (List{"a", "", "b"}));
    EXPECT_EQ(Elements(Call(F_StringSplit, {S("a,b,c"), S(","), N(0), N(1)})), (List{"a", "b,c"}));
    EXPECT_EQ(Elements(Call(F_StringSplit, {S("abc"), S("")})), (List{"abc"}));
    EXPECT_EQ(Elements(Call(F_StringSplit, {S(",a,"), S(","), N(1)})), (List{"a"}));
    EXPECT_EQ(Elements(Call(F_StringSplit, {S("\xE2\x82\xAC::\xE2\x82\xAC"), S("::")})),
              (List{"\xE2\x82\xAC", "\xE2\x82\xAC"}));
}

TEST_F(StringSplit, NoSplitKeepsTheValueItself) {
    const ZubRValue number = N(12);
    const ZubRValue result = Call(F_StringSplit, {number, S(","), N(0), N(0)});
    ASSERT_EQ(result.pArray->length, 1);
    EXPECT_EQ(result.pArray->m_Array[0].Kind(), VALUE_REAL);
}

TEST_F(StringSplit, SeveralDelimiters) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Elements(Call(F_StringSplitExt, {S("a,b;;c"), Strings({";", ","})})), (List{"a", "b", "", "c"}));
    EXPECT_EQ(Elements(Call(F_StringSplitExt, {S("a,b;;c"), Strings({"", ";;", ","}), N(0), N(1)})),
              (List{"a", "b;;c"}));
    EXPECT_EQ(Elements(Call(F_StringSplitExt, {S("ab"), Strings({})})), (List{"ab"}));
    EXPECT_EQ(Elements(Call(F_StringSplitExt, {S(""), Strings({}), N(1)})), (List{}));
    EXPECT_EQ(ErrorOf([&] { Call(F_StringSplitExt, {S("a"), S(",")}); }),
              "string_split_ext :: argument 1 is not an array");
}

class StringJoin : public StringFixture {};

TEST_F(StringJoin, Values) {
    EXPECT_EQ(Text(F_StringJoin, {S(","), S("a"), N(2), S("c")}), "a,2,c");
    EXPECT_EQ(Text(F_StringJoin, {S(",")}), "");
    EXPECT_EQ(Text(F_StringConcat, {S("a"), N(1), S("b")}), "a1b");
    const ZubRValue one = S("one");
    EXPECT_EQ(Call(F_StringConcat, {one}).pRefString, one.pRefString);
    EXPECT_EQ(ErrorOf([&] { Call(F_StringConcat, {}); }), "string_concat :: needs at least 1 argument to operate on");
}

TEST_F(StringJoin, ArrayRanges) {
    const ZubRValue abc = Strings({"a", "b", "c"});
    EXPECT_EQ(Text(F_StringJoinExt, {S(","), abc}), "a,b,c");
    EXPECT_EQ(Text(F_StringJoinExt, {S(","), abc, N(-1), N(-2)}), "c,b");
    EXPECT_EQ(Text(F_StringJoinExt, {S(","), abc, N(1), N(9)}), "b,c");
    EXPECT_EQ(Text(F_StringJoinExt, {S(","), Strings({}), N(0), N(5)}), "");
    EXPECT_EQ(Text(F_StringConcatExt, {abc, N(2), N(-3)}), "cba");
    ZubRValue result;
    const std::string out = Output([&] { result = Call(F_StringJoinExt, {S(","), abc, N(3)}); });
    EXPECT_EQ(out, Warning("string_join_ext :: index is not within the array bounds.\n"));
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Output([&] { Call(F_StringConcatExt, {abc, N(-4)}); }),
              Warning("string_concat_ext :: index is not within the array bounds.\n"));
    EXPECT_EQ(ErrorOf([&] { Call(F_StringJoinExt, {S(","), S("a")}); }),
              "string_join_ext :: argument 1 is not an array");
    EXPECT_EQ(ErrorOf([&] { Call(F_StringConcatExt, {S("a")}); }), "string_concat_ext :: argument 0 is not an array");
}

class StringForEach : public StringFixture {
protected:
    static inline std::vector<std::pair<std::string, double>> s_seen;

    static void Collect(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
        ASSERT_EQ(argc, 2);
        s_seen.emplace_back(args[0].pRefString->get(), args[1].val);
        result.kind = VALUE_UNDEFINED;
    }

    std::vector<std::pair<std::string, double>> Walk(std::vector<ZubRValue> args) {
        s_seen.clear();
        args.insert(args.begin() + 1, ZubRValue());
        static_cast<RValue&>(args[1]) = ObjectValue(JS_SetupFunction(Collect, 2, false));
        Call(F_StringForEach, args);
        return s_seen;
    }
};

TEST_F(StringForEach, WalksEitherWay) {
    using Seen = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(Walk({S("a\xE2\x82\xAC" "b")}), (Seen{{"a", 1}, {"\xE2\x82\xAC", 2}, {"b", 3}}));
    EXPECT_EQ(Walk({S("a\xE2\x82\xAC" "b"), N(-1), N(-2)}), (Seen{{"b", 3}, {"\xE2\x82\xAC", 2}}));
    EXPECT_EQ(Walk({S("abc"), N(2), N(9)}), (Seen{{"b", 2}, {"c", 3}}));
}

TEST_F(StringForEach, OutsideTheTextWarnsAndCallsNothing) {
    const std::string warning = Warning("string_foreach :: index is not within the string bounds.\n");
    EXPECT_EQ(Output([&] { EXPECT_TRUE(Walk({S("")}).empty()); }), warning);
    EXPECT_EQ(Output([&] { EXPECT_TRUE(Walk({S("ab"), N(3)}).empty()); }), warning);
}
