#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../Code/ObjectFixture.h"
#include "../Code/ValueTestUtil.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_String.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Support/DS_Serialise.h"
#include "Files/Support/Support_Stream.h"

using namespace valuetest;

namespace {

std::string HexOf(const RValue& value) {
    CStream stream(0);
    WriteValue(&stream, &value);
    char* text = nullptr;
    stream.ConvertToString(&text);
    std::string hex = text != nullptr ? text : "";
    ZubFree(text);
    return hex;
}

struct ReadResult {
    bool ok;
    ZubRValue value;
};

ReadResult ReadHex(const std::string& hex, int readCode) {
    CStream stream(0);
    stream.ConvertFromString(hex.c_str());
    ReadResult result{false, OfKind(VALUE_UNDEFINED)};
    result.ok = ReadValue(&result.value, &stream, readCode);
    EXPECT_LE(stream.GetPosition(), stream.GetSize());
    return result;
}

ZubRValue ArrayOf(std::vector<ZubRValue> elements) {
    ZubRValue array = OfKind(VALUE_UNDEFINED);
    CreateArray(&array, 0);
    for (const ZubRValue& e : elements) AddRValueToArray(&array, &e);
    return array;
}

// Kinds and payloads equal, arrays element by element.
void ExpectSame(const RValue& a, const RValue& b, const std::string& where) {
    ASSERT_EQ(a.Kind(), b.Kind()) << where;
    if (a.Kind() == VALUE_ARRAY) {
        ASSERT_EQ(ArrayGetLength(&a), ArrayGetLength(&b)) << where;
        for (int i = 0; i < ArrayGetLength(&a); ++i)
            ExpectSame(a.pArray->m_Array[i], b.pArray->m_Array[i], where + "[" + std::to_string(i) + "]");
    } else if (a.Kind() == VALUE_STRING) {
        EXPECT_STREQ(a.pRefString->get(), b.pRefString->get()) << where;
    } else if (a.Kind() == VALUE_INT32) {
        EXPECT_EQ(a.v32, b.v32) << where;
    } else if (a.Kind() != VALUE_UNDEFINED) {
        EXPECT_EQ(a.v64, b.v64) << where;
    }
}

// Read and written arrays belong to the collector: the fixture frees them.
class SerialiseValue : public ObjectFixture {};
class SerialiseCorrupt : public ObjectFixture {};
class SerialiseOldMapText : public ObjectFixture {};

// ---------------------------------------------------------------- the current form

TEST_F(SerialiseValue, WritesEachKindInTheCurrentForm) {
    ZubRValue noText = OfKind(VALUE_STRING);
    noText.pRefString = nullptr;
    const struct {
        const char* what;
        ZubRValue value;
        std::string hex;
    } cases[] = {
        {"real 1", ZubRValue(1.0), "00000000" "000000000000F03F"},
        {"string a", Str("a"), "01000000" "01000000" "61"},
        {"string without text", noText, "01000000" "00000000"},
        {"array [2, [3]]", ArrayOf({ZubRValue(2.0), ArrayOf({ZubRValue(3.0)})}),
         "02000000" "02000000" "00000000" "0000000000000040" "02000000" "01000000" "00000000" "0000000000000840"},
        {"array value without array", OfKind(VALUE_ARRAY), "02000000" "00000000"},
        {"undefined", OfKind(VALUE_UNDEFINED), "05000000"},
        {"int32 5", ZubInt32Value(5), "07000000" "05000000"},
        {"bool true", ZubRValue(true), "0D000000" "000000000000F03F"},
        {"int64", ZubInt64Value(0x0102030405060708LL), "0A000000" "0807060504030201"},
        {"ref keeps type and index", Ref(0x2000002, 7), "0F000000" "0700000002000002"},
        {"marks are not written", OfKind(VALUE_INT32 | 0x80000000u, 3), "07000000" "03000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexOf(c.value), c.hex) << c.what;
}

TEST_F(SerialiseValue, ListEntriesRoundTrip) {
    const ZubRValue entries[] = {ZubRValue(1.0), Str("a"), ArrayOf({ZubRValue(2.0), ArrayOf({ZubRValue(3.0)})}),
                                 OfKind(VALUE_UNDEFINED), ZubInt32Value(5), ZubRValue(true), Ref(0x2000001, 2),
                                 ZubInt64Value(-9), OfKind(VALUE_PTR, 0x1234), Str("")};
    CStream stream(0);
    for (const ZubRValue& e : entries) WriteValue(&stream, &e);
    stream.SetPosition(0);
    for (const ZubRValue& e : entries) {
        ZubRValue read = OfKind(VALUE_UNDEFINED);
        ASSERT_TRUE(ReadValue(&read, &stream, DS_READ_CURRENT));
        ExpectSame(read, e, KindName(&e));
    }
}

TEST_F(SerialiseValue, ReadReleasesWhatTheValueHeld) {
    ZubRValue value = Str("old");
    RefString* old = value.pRefString;
    old->inc();
    CStream stream(0);
    stream.ConvertFromString("05000000");
    ASSERT_TRUE(ReadValue(&value, &stream, DS_READ_CURRENT));
    EXPECT_EQ(value.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(old->m_refCount, 1);
    old->dec();
}

TEST_F(SerialiseValue, StructsAreWrittenAsTheirKindAndReadBackUndefined) {
    ZubRValue object = OfKind(VALUE_OBJECT);
    object.pObj = ZubObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), OBJECT_KIND_ZUBOBJECTBASE);
    testing::internal::CaptureStdout();
    const std::string hex = HexOf(object);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Attempting to WriteValue for unsupported type 6\n");
    EXPECT_EQ(hex, "06000000");
    testing::internal::CaptureStdout();
    ReadResult read = ReadHex(hex, DS_READ_CURRENT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Attempting to ReadValue for unsupported type 6\n");
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.value.Kind(), VALUE_UNDEFINED);
}

// ---------------------------------------------------------------- older versions

TEST_F(SerialiseValue, OlderReadCodes) {
    const std::string one = "00000000" "000000000000F03F";
    const std::string two = "00000000" "0000000000000040";
    const ZubRValue flat = ArrayOf({ZubRValue(1.0), ZubRValue(2.0)});
    const ZubRValue rows = ArrayOf({ArrayOf({ZubRValue(1.0)}), ArrayOf({}), ArrayOf({ZubRValue(2.0)})});
    const struct {
        const char* what;
        int code;
        std::string hex;
        ZubRValue expected;
    } cases[] = {
        {"302 count 1 is flat", DS_READ_FLAT_OR_ROWS, "02000000" "01000000" "02000000" + one + two, flat},
        {"302 count 3 is rows", DS_READ_FLAT_OR_ROWS,
         "02000000" "03000000" "01000000" + one + "00000000" "01000000" + two, rows},
        {"301 arrays are rows", DS_READ_ROWS, "02000000" "03000000" "01000000" + one + "00000000" "01000000" + two,
         rows},
        {"301 int32 has no payload", DS_READ_ROWS, "07000000", ZubInt32Value(0)},
        {"301 string", DS_READ_ROWS, "01000000" "02000000" "6869", Str("hi")},
        {"legacy string", DS_READ_LEGACY, "01000000" "0000000000000000" "01000000" "78", Str("x")},
        {"legacy real", DS_READ_LEGACY, "00000000" "0000000000000040" "00000000", ZubRValue(2.0)},
    };
    for (const auto& c : cases) {
        ReadResult read = ReadHex(c.hex, c.code);
        EXPECT_TRUE(read.ok) << c.what;
        ExpectSame(read.value, c.expected, c.what);
    }
}

TEST_F(SerialiseValue, ReadCodeOfVersion) {
    const std::pair<int32_t, int> cases[] = {{300, -1}, {301, DS_READ_ROWS}, {302, DS_READ_FLAT_OR_ROWS},
                                             {303, DS_READ_CURRENT}, {304, -1}, {401, DS_READ_ROWS}};
    for (const auto& [version, code] : cases) EXPECT_EQ(DS_ReadCodeOfVersion(version, version / 100 * 100), code);
    EXPECT_EQ(DS_ReadCodeOfVersion(403, 300), -1);
}

// ---------------------------------------------------------------- corrupt texts

std::string Nested(int depth) {
    std::string hex;
    for (int i = 0; i < depth; ++i) hex += "02000000" "01000000";
    return hex + "05000000";
}

TEST_F(SerialiseCorrupt, CountsAndLengthsAreCheckedAgainstTheBytesPresent) {
    const struct {
        const char* what;
        int code;
        std::string hex;
        bool ok;
        uint32_t kind;
    } cases[] = {
        {"empty text reads real 0", DS_READ_CURRENT, "", true, VALUE_REAL},
        {"cut kind", DS_READ_CURRENT, "0100", true, VALUE_REAL},
        {"cut double", DS_READ_CURRENT, "00000000F03F", true, VALUE_REAL},
        {"missing string length", DS_READ_CURRENT, "01000000", true, VALUE_STRING},
        {"string longer than the text", DS_READ_CURRENT, "01000000" "FF000000" "61", false, VALUE_UNDEFINED},
        {"negative string length", DS_READ_CURRENT, "01000000" "FFFFFFFF" "61", false, VALUE_UNDEFINED},
        {"huge array count", DS_READ_CURRENT, "02000000" "FFFFFF7F", false, VALUE_UNDEFINED},
        {"negative array count", DS_READ_CURRENT, "02000000" "FFFFFFFF", false, VALUE_UNDEFINED},
        {"array cut short", DS_READ_CURRENT, "02000000" "02000000" "05000000", false, VALUE_UNDEFINED},
        {"bad string inside an array", DS_READ_CURRENT, "02000000" "01000000" "01000000" "09000000", false,
         VALUE_UNDEFINED},
        {"302 row count too big", DS_READ_FLAT_OR_ROWS, "02000000" "05000000" "00000000", false, VALUE_UNDEFINED},
        {"302 flat length too big", DS_READ_FLAT_OR_ROWS, "02000000" "01000000" "7F000000", false,
         VALUE_UNDEFINED},
        {"301 row length too big", DS_READ_ROWS, "02000000" "01000000" "10000000", false, VALUE_UNDEFINED},
        {"legacy string too long", DS_READ_LEGACY, "01000000" "0000000000000000" "05000000" "41", false,
         VALUE_UNDEFINED},
        {"kind with mark bits", DS_READ_CURRENT, "00000080" "0000000000000000", true, VALUE_UNDEFINED},
        {"unset kind", DS_READ_ROWS, "FFFFFF00", true, VALUE_UNDEFINED},
        {"odd digit stops the text", DS_READ_CURRENT, "0700000005000000F", true, VALUE_INT32},
        {"arrays nested 100 deep", DS_READ_CURRENT, Nested(100), true, VALUE_ARRAY},
        {"arrays nested 5000 deep", DS_READ_CURRENT, Nested(5000), false, VALUE_UNDEFINED},
    };
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        ReadResult read = ReadHex(c.hex, c.code);
        EXPECT_EQ(read.ok, c.ok) << c.what;
        EXPECT_EQ(read.value.Kind(), c.kind) << c.what;
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(SerialiseCorrupt, EntryCountsFitTheStream) {
    CStream stream(0);
    stream.ConvertFromString(std::string(32, '0').c_str());
    EXPECT_TRUE(DS_CountFits(&stream, 4, DS_READ_CURRENT));
    EXPECT_FALSE(DS_CountFits(&stream, 5, DS_READ_CURRENT));
    EXPECT_FALSE(DS_CountFits(&stream, -1, DS_READ_CURRENT));
    EXPECT_TRUE(DS_CountFits(&stream, 1, DS_READ_LEGACY));
    EXPECT_FALSE(DS_CountFits(&stream, 2, DS_READ_LEGACY));
    stream.SetPosition(16);
    EXPECT_FALSE(DS_CountFits(&stream, 1, DS_READ_CURRENT));
}

// ---------------------------------------------------------------- older map text

std::vector<std::pair<ZubRValue, ZubRValue>> Entries(const char* text, bool* ok) {
    std::vector<std::pair<ZubRValue, ZubRValue>> entries;
    *ok = DS_ReadOldMapText(text, [&](const RValue& key, const RValue& value) {
        ZubRValue k;
        ZubRValue v;
        ZubRValue::__localCopy_nodest(&k, &key);
        ZubRValue::__localCopy_nodest(&v, &value);
        entries.emplace_back(k, v);
    });
    return entries;
}

TEST_F(SerialiseOldMapText, StringAndRealEntries) {
    const struct {
        const char* text;
        std::vector<std::pair<ZubRValue, ZubRValue>> expected;
    } cases[] = {
        {"3:41:42,", {{Str("A"), Str("B")}}},
        {"0:3FF0000000000000:4000000000000000", {{ZubRValue(1.0), ZubRValue(2.0)}}},
        {"1:4142,4", {{Str("AB"), ZubRValue(2.0)}}},
        {"2:4:43,3:41:44", {{ZubRValue(2.0), Str("C")}, {Str("A"), Str("D")}}},
        {"3:41:42:3:41:43", {{Str("A"), Str("B")}, {Str("A"), Str("C")}}},
        {"3:41", {{Str("A"), Str("")}}},
        {"0::", {{ZubRValue(0.0), ZubRValue(0.0)}}},
    };
    for (const auto& c : cases) {
        bool ok = false;
        const auto entries = Entries(c.text, &ok);
        EXPECT_TRUE(ok) << c.text;
        ASSERT_EQ(entries.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < entries.size(); ++i) {
            ExpectSame(entries[i].first, c.expected[i].first, c.text);
            ExpectSame(entries[i].second, c.expected[i].second, c.text);
        }
    }
}

TEST_F(SerialiseOldMapText, MalformedTextStopsAfterTheGoodEntries) {
    const struct {
        const char* text;
        size_t entries;
    } cases[] = {
        {"4:41:42", 0},
        {"3-41:42", 0},
        {"3:41:42,3:4", 1},
        {"3:41:42,3:41:4g", 1},
        {"0:3FF00000000000000:0", 0},
        {"3:41;42", 0},
        {"3:41:42,,", 1},
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_EQ(Entries(c.text, &ok).size(), c.entries) << c.text;
        EXPECT_FALSE(ok) << c.text;
    }
    EXPECT_FALSE(DS_IsOldMapText("3"));
    EXPECT_FALSE(DS_IsOldMapText(nullptr));
    EXPECT_TRUE(DS_IsOldMapText("3:"));
}

}  // namespace
