#include <cstring>

#include "../Code/ValueTestUtil.h"
#include "Files/Base/Utf8.h"
#include "StringFixture.h"

using valuetest::ErrorOf;

// ---------------------------------------------------------------- UTF-8 walking

TEST(Utf8, DecodesAndEncodesEachLength) {
    for (const uint32_t code : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) {
        char text[8] = {};
        const int size = utf8_set_char(text, code);
        EXPECT_EQ(size, utf8_char_size(code));
        EXPECT_EQ(utf8_char_size(text), size);
        const char* cursor = text;
        int length = 0;
        EXPECT_EQ(utf8_extract_char(&cursor, &length), code);
        EXPECT_EQ(length, size);
        EXPECT_EQ(cursor, text + size);
    }
}

TEST(Utf8, TruncatedSequencesStopAtTheTerminator) {
    // Lead bytes of 2-, 3- and 4-byte characters with their tails cut off.
    for (const char* text : {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "a\xF0"}) {
        const char* cursor = text;
        while (*cursor != '\0') utf8_next_char(&cursor);
        EXPECT_EQ(cursor, text + std::strlen(text));
        EXPECT_EQ(utf8_strstr(text, "zz"), nullptr);
    }
}

TEST(Utf8, CountsCodePointsAcrossWords) {
    EXPECT_EQ(utf8_strlen(""), 0);
    EXPECT_EQ(utf8_strlen("\xE2\x82\xAC"), 1);
    EXPECT_EQ(utf8_strlen("abcdefgh\xE2\x82\xAC" "ijklmnop\xC3\xA9q"), 19);
}

TEST(Utf8, ComparesAndSearches) {
    EXPECT_EQ(utf8_strcmp("abc", "abc"), 0);
    EXPECT_LT(utf8_strcmp("abc", "abd"), 0);
    EXPECT_EQ(utf8_strncmp("abX", "abY", 2), 0);
    EXPECT_EQ(utf8_strncmp("X", "Y", 0), 'X' - 'Y');
    EXPECT_EQ(utf8_stricmp("ABC", "abc"), 0);
    const char* text = "a\xE2\x82\xAC" "bc";
    EXPECT_EQ(utf8_strstr(text, "bc"), text + 4);
    EXPECT_EQ(utf8_strstr(text, ""), nullptr);
}

TEST(Utf8, FindsTheLastOfTwoCharacters) {
    const char* text = "a/b\\c";
    EXPECT_EQ(utf8_strrchr(text, '/', '\\'), text + 3);
    EXPECT_EQ(utf8_strrchr(text, 'z', 'y'), nullptr);
}

TEST(Utf8, SpaceSet) {
    for (const uint32_t code : {9u, 13u, 32u, 0x85u, 0xA0u, 0x2000u, 0x200Du, 0x3000u, 0xFEFFu})
        EXPECT_TRUE(utf8_is_space_code(code)) << code;
    for (const uint32_t code : {8u, 14u, 97u, 0x200Eu, 0x2030u}) EXPECT_FALSE(utf8_is_space_code(code)) << code;
}

// ---------------------------------------------------------------- measuring and positions

class StringBuiltins : public StringFixture {};

TEST_F(StringBuiltins, LengthCountsCodePoints) {
    EXPECT_EQ(Real(F_StringLength, {S("\xE2\x82\xAC")}), 1);
    EXPECT_EQ(Real(F_StringByteLength, {S("\xE2\x82\xAC")}), 3);
    EXPECT_EQ(Real(F_StringLength, {N(12)}), 2);
    EXPECT_EQ(Real(F_Ord, {S("\xE2\x82\xAC")}), 0x20AC);
    EXPECT_EQ(Real(F_Ord, {S("")}), 0);
}

TEST_F(StringBuiltins, Positions) {
    struct Case {
        TRoutine routine;
        std::vector<const char*> texts;
        double start;
        double expected;
    };
    const char* euro = "\xE2\x82\xAC" "ab\xE2\x82\xAC" "ab";
    const std::vector<Case> cases = {
        {F_StringPos, {"ab", euro}, -99, 2},
        {F_StringPos, {"", "abc"}, -99, 1},
        {F_StringPos, {"abcd", "abc"}, -99, 0},
        {F_StringLastPos, {"ab", euro}, -99, 5},
        {F_StringLastPos, {"", "abc"}, -99, 3},
        {F_StringPosExt, {"ab", euro}, 3, 5},
        {F_StringPosExt, {"ab", euro}, 0, 2},
        {F_StringPosExt, {"ab", euro}, -1, 0},
        {F_StringLastPosExt, {"a", "abca"}, 3, 1},
        {F_StringLastPosExt, {"a", "abca"}, 10, 4},
        {F_StringLastPosExt, {"a", "abca"}, 0, 0},
        {F_StringLastPosExt, {"", "abca"}, 10, 5},
        {F_StringLastPosExt, {"ab", euro}, 4, 2},
    };
    for (const Case& c : cases) {
        std::vector<ZubRValue> args = {S(c.texts[0]), S(c.texts[1])};
        if (c.start != -99) args.push_back(N(c.start));
        EXPECT_EQ(Real(c.routine, args), c.expected) << c.texts[0] << " in " << c.texts[1] << " from " << c.start;
    }
}

TEST_F(StringBuiltins, CharactersAtPositions) {
    EXPECT_EQ(Text(F_StringCharAt, {S("a\xE2\x82\xAC" "c"), N(2)}), "\xE2\x82\xAC");
    EXPECT_EQ(Text(F_StringCharAt, {S("abc"), N(0)}), "a");
    EXPECT_EQ(Text(F_StringCharAt, {S("abc"), N(4)}), "");
    EXPECT_EQ(Real(F_StringOrdAt, {S("abc"), N(4)}), 0);
    EXPECT_EQ(Real(F_StringOrdAt, {S("abc"), N(5)}), -1);
    EXPECT_EQ(Real(F_StringOrdAt, {S("abc"), N(-3)}), 'a');
    EXPECT_EQ(Real(F_StringByteAt, {S("\xE2\x82\xAC"), N(9)}), 0xAC);
    EXPECT_EQ(Real(F_StringByteAt, {S("ab"), N(-1)}), 'a');
    EXPECT_EQ(Real(F_StringByteAt, {S(""), N(1)}), 0);
}

TEST_F(StringBuiltins, BytePositionsKeepTheirFullWidth) {
    // Low 32 bits of these are 0, 1 and 2: each must stay past the end.
    for (double position : {2147483648.0, 4294967297.0, 4294967298.0, 1e300})
        EXPECT_EQ(Real(F_StringByteAt, {S("abc"), N(position)}), 'c') << position;
    EXPECT_EQ(Real(F_StringByteAt, {S("abc"), N(-4294967295.0)}), 'a');
    for (double position : {4294967298.0, -4294967294.0})
        EXPECT_EQ(ErrorOf([&] { Call(F_StringSetByteAt, {S("abc"), N(position), N(65)}); }),
                  "string_set_byte_at : index beyond end of string")
            << position;
}

TEST_F(StringBuiltins, Copy) {
    EXPECT_EQ(Text(F_StringCopy, {S("a\xE2\x82\xAC" "cd"), N(2), N(2)}), "\xE2\x82\xAC" "c");
    EXPECT_EQ(Text(F_StringCopy, {S("abc"), N(-5), N(2)}), "ab");
    EXPECT_EQ(Text(F_StringCopy, {S("abc"), N(3), N(10)}), "c");
    EXPECT_EQ(Text(F_StringCopy, {S("abc"), N(4), N(1)}), "");
    EXPECT_EQ(Text(F_StringCopy, {S("abc"), N(1), N(0)}), "");
}

// ---------------------------------------------------------------- editing

TEST_F(StringBuiltins, DeleteCountsFromEitherEnd) {
    EXPECT_EQ(Text(F_StringDelete, {S("abcdef"), N(-2), N(1)}), "abcdf");
    EXPECT_EQ(Text(F_StringDelete, {S("abcdef"), N(3), N(-2)}), "adef");
    EXPECT_EQ(Text(F_StringDelete, {S("abcdef"), N(0), N(2)}), "cdef");
    EXPECT_EQ(Text(F_StringDelete, {S("abcdef"), N(5), N(10)}), "abcd");
    EXPECT_EQ(Text(F_StringDelete, {S("a\xE2\x82\xAC" "b"), N(2), N(1)}), "ab");
}

TEST_F(StringBuiltins, DeleteOutsideTheTextWarns) {
    ZubRValue result;
    const std::string out = Output([&] { result = Call(F_StringDelete, {S("abc"), N(4), N(1)}); });
    EXPECT_EQ(out, Warning("string_delete :: index is not within the string bounds.\n"));
    EXPECT_STREQ(result.pRefString->get(), "abc");
    EXPECT_EQ(Output([&] { Call(F_StringDelete, {S("abc"), N(-4), N(1)}); }),
              Warning("string_delete :: index is not within the string bounds.\n"));
}

TEST_F(StringBuiltins, InsertAndSetByte) {
    EXPECT_EQ(Text(F_StringInsert, {S("X"), S("a\xE2\x82\xAC" "b"), N(3)}), "a\xE2\x82\xAC" "Xb");
    EXPECT_EQ(Text(F_StringInsert, {S("X"), S("ab"), N(-1)}), "Xab");
    EXPECT_EQ(Text(F_StringInsert, {S("X"), S("ab"), N(9)}), "abX");
    EXPECT_EQ(Text(F_StringSetByteAt, {S("abc"), N(2), N(0x158)}), "aXc");
    EXPECT_EQ(ErrorOf([&] { Call(F_StringSetByteAt, {S("abc"), N(4), N(65)}); }),
              "string_set_byte_at : index beyond end of string");
    g_fSuppressErrors = 1;
    EXPECT_EQ(Text(F_StringSetByteAt, {S("abc"), N(0), N(65)}), "abc");
}

TEST_F(StringBuiltins, CaseMappingUsesTheLocale) {
    EXPECT_EQ(Text(F_StringUpper, {S("abc \xC3\xA9\xCF\x89 1")}), "ABC \xC3\x89\xCE\xA9 1");
    EXPECT_EQ(Text(F_StringLower, {S("ABC \xC3\x89\xCE\xA9 1")}), "abc \xC3\xA9\xCF\x89 1");
    EXPECT_EQ(Text(F_StringUpper, {S("\xC3")}).size(), 1u);
}

// A multi-byte character is judged by its lead byte: 0xE2 reads as a letter,
// 0xD7 does not.
TEST_F(StringBuiltins, Filters) {
    const char* mixed = "a1-B2 \xE2\x82\xAC\xD7\x90";
    EXPECT_EQ(Text(F_StringLetters, {S(mixed)}), "aB\xE2\x82\xAC");
    EXPECT_EQ(Text(F_StringDigits, {S(mixed)}), "12");
    EXPECT_EQ(Text(F_StringLettersDigits, {S(mixed)}), "a1B2\xE2\x82\xAC");
}

TEST_F(StringBuiltins, RepeatAndHashes) {
    EXPECT_EQ(Text(F_StringRepeat, {S("ab"), N(3)}), "ababab");
    EXPECT_EQ(Text(F_StringRepeat, {S("ab"), N(-1)}), "");
    EXPECT_EQ(Text(F_StringHashToNewline, {S("a#b")}), "a\r\nb");
    EXPECT_EQ(Text(F_StringHashToNewline, {S("a\\#b\\c")}), "a#b\\c");
}

TEST_F(StringBuiltins, ReplaceAndCount) {
    EXPECT_EQ(Text(F_StringReplace, {S("aXbXc"), S("X"), S("--")}), "a--bXc");
    EXPECT_EQ(Text(F_StringReplaceAll, {S("aXbXc"), S("X"), S("--")}), "a--b--c");
    EXPECT_EQ(Text(F_StringReplaceAll, {S("aaaa"), S("aa"), S("b")}), "bb");
    EXPECT_EQ(Text(F_StringReplaceAll, {S("abc"), S(""), S("b")}), "abc");
    EXPECT_EQ(Text(F_StringReplaceAll, {S("\xE2\x82\xAC" "x\xE2\x82\xAC"), S("\xE2\x82\xAC"), S("E")}), "ExE");
    const std::string big(1000, 'a');
    EXPECT_EQ(Text(F_StringReplaceAll, {S(big.c_str()), S("a"), S("bb")}), std::string(2000, 'b'));
    EXPECT_EQ(Real(F_StringCount, {S("aa"), S("aaaa")}), 3);
    EXPECT_EQ(Real(F_StringCount, {S(""), S("a\xE2\x82\xAC")}), 2);
    EXPECT_EQ(Real(F_StringCount, {S("x"), S("abc")}), 0);
}

TEST_F(StringBuiltins, StartsAndEnds) {
    EXPECT_EQ(Call(F_StringStartsWith, {S("abc"), S("ab")}).Kind(), VALUE_BOOL);
    EXPECT_EQ(Real(F_StringStartsWith, {S("abc"), S("ab")}), 1);
    EXPECT_EQ(Real(F_StringStartsWith, {S("abc"), S("")}), 1);
    EXPECT_EQ(Real(F_StringStartsWith, {S("ab"), S("abc")}), 0);
    EXPECT_EQ(Real(F_StringEndsWith, {S("abc"), S("bc")}), 1);
    EXPECT_EQ(Real(F_StringEndsWith, {S("bc"), S("abc")}), 0);
}

// ---------------------------------------------------------------- text conversion

TEST_F(StringBuiltins, Placeholders) {
    EXPECT_EQ(Text(F_String, {S("{0} {1} {{0}}"), S("a"), S("b")}), "a b {0}");
    EXPECT_EQ(Text(F_StringNoEscapes, {S("{0} {1} {{0}}"), S("a"), S("b")}), "a b {a}");
    EXPECT_EQ(Text(F_String, {S("{1}{0}{2}"), N(1), S("x")}), "x1{2}");
    EXPECT_EQ(Text(F_String, {S("}} {{")}), "}} {{");
    EXPECT_EQ(Text(F_StringExt, {S("{0}-{1}"), Strings({"p", "q"})}), "p-q");
    EXPECT_EQ(ErrorOf([&] { Call(F_StringExt, {N(1), Strings({})}); }), "string_ext :: argument 0 is not a string");
    EXPECT_EQ(ErrorOf([&] { Call(F_StringExt, {S(""), N(1)}); }), "string_ext :: argument 1 is not an array");
}

TEST_F(StringBuiltins, StringOfASingleStringIsTheSameValue) {
    const ZubRValue text = S("same");
    const ZubRValue result = Call(F_String, {text});
    EXPECT_EQ(result.pRefString, text.pRefString);
    EXPECT_EQ(Text(F_String, {N(2.5)}), "2.50");
}

TEST_F(StringBuiltins, Format) {
    EXPECT_EQ(Text(F_StringFormat, {N(3.14159), N(5), N(2)}), "    3.14");
    EXPECT_EQ(Text(F_StringFormat, {N(-1.5), N(0), N(0)}), "-2");
    EXPECT_EQ(Text(F_StringFormat, {N(7), N(-3), N(-1)}), "7");
    EXPECT_EQ(Text(F_StringFormat, {S("x"), N(5), N(2)}), "x");
    EXPECT_EQ(Text(F_StringFormat, {N(1), N(2147483647), N(2147483647)}), std::string(255, ' '));
}

TEST_F(StringBuiltins, CharactersFromCodes) {
    EXPECT_EQ(Text(F_Chr, {N(0x20AC)}), "\xE2\x82\xAC");
    EXPECT_EQ(Text(F_Chr, {N(0x1F600)}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Text(F_Chr, {N(0)}), "");
    EXPECT_EQ(Text(F_AnsiChar, {N(0x141)}), "A");
    EXPECT_EQ(Text(F_AnsiChar, {N(256)}), "");
}

TEST_F(StringBuiltins, FastPaths) {
    EXPECT_EQ(ZubKez_StringByteAt("abc", 0), 'a');
    EXPECT_EQ(ZubKez_StringByteAt("abc", 7), 'c');
    const ZubRValue text = S("own");
    EXPECT_EQ(ZubKez_string(&text), text.pRefString->get());
    const ZubRValue number = N(4);
    const char* converted = ZubKez_string(&number);
    EXPECT_STREQ(converted, "4");
    ZubFree(const_cast<char*>(converted));
}

// A 4-byte character cut after two bytes ends the text: walking stops at the
// terminator (run under a memory checker to see no byte past it is read).
TEST_F(StringBuiltins, TruncatedCharacterEndsTheText) {
    const char* cut = "ab\xF0\x9F";
    EXPECT_EQ(Real(F_StringLength, {S(cut)}), 3);
    EXPECT_EQ(Text(F_StringCharAt, {S(cut), N(3)}), "\xF0\x9F");
    EXPECT_EQ(Text(F_StringCopy, {S(cut), N(2), N(9)}), "b\xF0\x9F");
    EXPECT_EQ(Real(F_StringOrdAt, {S(cut), N(4)}), 0);
    EXPECT_EQ(Real(F_StringPos, {S("zz"), S(cut)}), 0);
    EXPECT_EQ(Real(F_StringLastPos, {S("a"), S(cut)}), 1);
    EXPECT_EQ(Text(F_StringDelete, {S(cut), N(-1), N(1)}), "ab");
    EXPECT_EQ(Text(F_StringReplaceAll, {S(cut), S("\xF0\x9F\x98"), S("x")}), cut);
    EXPECT_EQ(Text(F_StringLower, {S(cut)}).substr(0, 2), "ab");
}
