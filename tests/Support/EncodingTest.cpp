#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Support/Support_Encoding.h"

namespace {

std::string Encode(const std::string& data) {
    std::vector<char> out(data.size() * 4 / 3 + 4);
    base64_encode(data.data(), int(data.size()), out.data(), int(out.size()));
    return out.data();
}

TEST(Base64, EncodesGroupsOfThree)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [data, text] : cases) EXPECT_EQ(Encode(data), text) << text;
}

TEST(Base64, TooSmallABufferIsAScriptErrorAndNothingIsWritten)
{
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    try {
        base64_encode("abcd", 4, out, sizeof out);
        FAIL() << "no error";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(),
                     "base64_encode:: error too small a buffer passed in to base64_encode, encoded size 8, "
                     "buffer size 5\n");
    }
    EXPECT_EQ(std::string(out, 5), "xxxxx");
}

TEST(Base64, DecodedLength)
{
    const std::pair<const char*, int> cases[] = {{"YWI=", 2}, {"YWJj", 3},     {"YWJjZA", 4},
                                                 {"", 0},     {"YWJjZA==", 4}, {"YQ", 1}};
    for (const auto& [text, length] : cases) EXPECT_EQ(base64_decoded_length(text), length) << text;
}

TEST(Base64, DecodeStopsAtTheFirstForeignCharacter)
{
    struct Case {
        const char* text;
        int capacity;
        bool terminate;
        std::string expected;  // the whole output buffer, initially '#'
    };
    const Case cases[] = {
        {"YWJjZA", 8, true, std::string("abcd\0###", 8)},
        {"YW Jj", 4, true, std::string("a\0##", 4)},
        {"YWJj", 3, true, "abc"},          // full groups fill the buffer; no room for the zero
        {"YWJjZA", 4, true, std::string("abc\0", 4)},  // the last group needs room for the zero
        {"YWJjZA", 4, false, "abcd"},
        {"YWJjZGVm", 5, false, "abcde"},   // bytes beyond the capacity are dropped
        {"Y", 2, true, std::string("\0#", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> out(size_t(c.capacity) + 4, '#');
        base64_decode(c.text, c.capacity, reinterpret_cast<uint8_t*>(out.data()), c.terminate);
        EXPECT_EQ(std::string(out.data(), size_t(c.capacity)), c.expected);
        EXPECT_EQ(std::string(out.data() + c.capacity, 4), "####");
    }
}

TEST(Base64, CharacterValues)
{
    const std::pair<char, int> cases[] = {{'A', 0}, {'z', 51}, {'0', 52}, {'+', 62}, {'/', 63}, {'\0', 64},
                                          {'=', -1}, {' ', -1}, {'{', -1}, {'\xC3', -1}};
    for (const auto& [c, value] : cases) EXPECT_EQ(base64_char_value(c), value) << int(c);
}

TEST(TextHelpers, UrlEncodeKeepsOnlyUnreservedCharacters)
{
    char* encoded = urlEncode("a b/\xC3\xBC-._~Z9");
    EXPECT_STREQ(encoded, "a%20b%2F%C3%BC-._~Z9");
    ZubFree(encoded);
    EXPECT_EQ(urlEncode(""), nullptr);
    EXPECT_EQ(urlEncode(nullptr), nullptr);
}

TEST(TextHelpers, RadixFormatting)
{
    char out[40];
    EXPECT_STREQ(_itoa(255, out, 16), "ff");
    EXPECT_STREQ(_itoa(-10, out, 2), "-1010");
    EXPECT_STREQ(_itoa(5, out, 1), "");
    EXPECT_STREQ(_itoa(5, out, 37), "");
}

TEST(TextHelpers, CaseConversionInPlace)
{
    char lower[] = "AbC-\xC0\xDE\xD7\xDF\xFF";
    EXPECT_STREQ(strlwr(lower), "abc-\xE0\xFE\xD7\xDF\xFF");
    char upper[] = "aBc-\xE0\xFE\xF7\xDF\xFF";
    EXPECT_STREQ(strupr(upper), "ABC-\xC0\xDE\xF7\xDF\xFF");
}

TEST(TextHelpers, SmallUtilities)
{
    EXPECT_EQ(zubwcslen(L""), 0);
    EXPECT_EQ(zubwcslen(L"ab\u00FC"), 3);
    char quoted[] = "say \"hi\"";
    EXPECT_STREQ(RemoveQuotes(quoted), "say  hi ");
    const std::string scrambled = DecodeString("secret text");
    EXPECT_NE(scrambled, "secret text");
    EXPECT_STREQ(DecodeString(scrambled.c_str()), "secret text");
}

TEST(TextHelpers, DecodeStringRotatesFourBuffers)
{
    const char* first = DecodeString("a");
    DecodeString("b");
    DecodeString("c");
    DecodeString("d");
    EXPECT_EQ(DecodeString("e"), first);
    const std::string longText(5000, 'x');
    EXPECT_EQ(strlen(DecodeString(longText.c_str())), 4095u);
}

}  // namespace
