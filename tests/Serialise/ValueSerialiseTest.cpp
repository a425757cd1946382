#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../Code/ObjectFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/Code_String.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Arrays read back are collector objects, freed with the fixture.
class ValueSerialise : public ObjectFixture {};

RValue OfKind(uint32_t kind, int64_t payload) {
    RValue r{};
    r.v64 = payload;
    r.kind = kind;
    return r;
}

Bytes Written(const RValue& value) {
    Buffer_Standard buffer(0, buffer_grow, 1);
    RValue_Serialise(&buffer, &value);
    return Bytes(buffer.m_pData, buffer.m_pData + buffer.m_UsedSize);
}

Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes F64(double v) {
    Bytes out(8);
    std::memcpy(out.data(), &v, 8);
    return out;
}

// Reads one record from a fixed buffer holding exactly the bytes.
bool ReadBack(const Bytes& bytes, RValue* out) {
    Buffer_Standard buffer(static_cast<int>(bytes.size()), buffer_fixed, 1);
    if (!bytes.empty()) std::memcpy(buffer.m_pData, bytes.data(), bytes.size());
    return RValue_DeSerialise(&buffer, out);
}

struct Value {
    RValue v{};
    ~Value() { FREE_RValue(&v); }
};

TEST_F(ValueSerialise, WritesByteExactRecords) {
    Value text;
    ZubCreateString(&text.v, "abc");
    EXPECT_EQ(Written(text.v), Cat({Le32(1), {0x61, 0x62, 0x63, 0x00}}));
    EXPECT_EQ(Written(OfKind(VALUE_INT32, 0xFFFFFFFF)), Cat({Le32(7), Le32(0xFFFFFFFF)}));
    EXPECT_EQ(Written(OfKind(VALUE_INT64, -1)), Cat({Le32(10), Bytes(8, 0xFF)}));
    EXPECT_EQ(Written(Number(2.5)), Cat({Le32(0), F64(2.5)}));
    EXPECT_EQ(Written(OfKind(VALUE_UNDEFINED, 0)), Le32(5));

    Value array;
    array.v.pArray = ARRAY_RefAlloc();
    array.v.kind = VALUE_ARRAY;
    RValue one = Number(1.0);
    AddRValueToArray(array.v.pArray, &one);
    RValue empty{};
    empty.pArray = ARRAY_RefAlloc();
    empty.kind = VALUE_ARRAY;
    AddRValueToArray(array.v.pArray, &empty);
    FREE_RValue(&empty);
    EXPECT_EQ(Written(array.v), Cat({Le32(2), Le32(2), Le32(0), F64(1.0), Le32(2), Le32(0)}));
}

TEST_F(ValueSerialise, ObjectKindsKeepOnlyTheirKind) {
    const RValue object = OfKind(VALUE_OBJECT, 0x1234);
    const Bytes bytes = Written(object);
    EXPECT_EQ(bytes, Le32(6));
    Value back;
    ASSERT_TRUE(ReadBack(bytes, &back.v));
    EXPECT_EQ(back.v.Kind(), VALUE_OBJECT);
    EXPECT_EQ(back.v.pObj, nullptr);
}

TEST_F(ValueSerialise, RoundTripsEveryKeptKind) {
    Value nested;
    nested.v.pArray = ARRAY_RefAlloc();
    nested.v.kind = VALUE_ARRAY;
    Value text;
    ZubCreateString(&text.v, "hello");
    AddRValueToArray(nested.v.pArray, &text.v);
    const RValue plain[] = {Number(-3.25), OfKind(VALUE_BOOL, 0), OfKind(VALUE_INT32, 77),
                            OfKind(VALUE_INT64, int64_t(1) << 40), OfKind(VALUE_REF, 0x0000000500000009),
                            OfKind(VALUE_PTR, 0x1000)};
    for (const RValue& value : plain) {
        Value back;
        ASSERT_TRUE(ReadBack(Written(value), &back.v));
        EXPECT_EQ(back.v.kind, value.kind);
        EXPECT_EQ(back.v.v64, value.v64);
    }
    Value back;
    ASSERT_TRUE(ReadBack(Written(nested.v), &back.v));
    ASSERT_EQ(back.v.Kind(), VALUE_ARRAY);
    ASSERT_EQ(back.v.pArray->length, 1);
    EXPECT_STREQ(back.v.pArray->m_Array[0].pRefString->get(), "hello");

    Value empty;
    ASSERT_TRUE(ReadBack(Cat({Le32(2), Le32(0)}), &empty.v));
    ASSERT_EQ(empty.v.Kind(), VALUE_ARRAY);
    EXPECT_EQ(empty.v.pArray->length, 0);
}

Bytes DeepArray(int depth) {
    Bytes out;
    for (int i = 0; i < depth; ++i) out = Cat({out, Le32(2), Le32(1)});
    return Cat({out, Le32(5)});
}

TEST_F(ValueSerialise, CorruptRecordsFailInsideTheBuffer) {
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"short kind", {0x00, 0x00}},
        {"number without payload", Cat({Le32(0), {1, 2, 3}})},
        {"string without text", Le32(1)},
        {"array without length", Le32(2)},
        {"negative length", Cat({Le32(2), Le32(0xFFFFFFFF)})},
        {"huge length", Cat({Le32(2), Le32(0x7FFFFFFF)})},
        {"length beyond the bytes", Cat({Le32(2), Le32(3), Le32(5), Le32(5)})},
        {"truncated element", Cat({Le32(2), Le32(1), Le32(7), {1}})},
        {"unknown kind", Le32(16)},
        {"too deep", DeepArray(SERIALISE_MAX_DEPTH + 1)},
        {"int64 cut short", Cat({Le32(10), Le32(1)})},
    };
    for (const auto& c : cases) {
        Value back;
        EXPECT_FALSE(ReadBack(c.bytes, &back.v)) << c.what;
    }
    Value deep;
    EXPECT_TRUE(ReadBack(DeepArray(SERIALISE_MAX_DEPTH - 1), &deep.v));
}

}  // namespace
