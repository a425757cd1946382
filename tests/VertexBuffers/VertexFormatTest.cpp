#include <gtest/gtest.h>

#include "Files/Code/Code_Array.h"
#include "Files/Instance/ZubObject.h"
#include "VertexFixture.h"

namespace {

int g_firstFormatId = 0;

// Ends the first format of the run before any test makes one.
class FirstFormat : public testing::Environment {
public:
    void SetUp() override
    {
        RegisterVertexBuiltins();
        CallBuiltin("vertex_format_begin");
        g_firstFormatId = RefIndex(CallBuiltin("vertex_format_end"));
    }
};

const auto* const g_env = testing::AddGlobalTestEnvironment(new FirstFormat);

using VertexFormats = VertexTest;

TEST_F(VertexFormats, FirstIdCarriesTheFormatBitAndIdsAreNeverReused)
{
    EXPECT_EQ(g_firstFormatId, 0x01000000);
    const int a = RefIndex(MakeFormat({"vertex_format_add_position"}));
    CallBuiltin("vertex_format_delete", {Num(a)});
    const int b = RefIndex(MakeFormat({"vertex_format_add_position"}));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(GetVertexFormat(a), nullptr);
    EXPECT_EQ(CallBuiltin("vertex_format_exists", {Num(a)}).kind, VALUE_BOOL);
    EXPECT_EQ(CallBuiltin("vertex_format_exists", {Num(a)}).val, 0.0);
    EXPECT_EQ(CallBuiltin("vertex_format_exists", {Num(b)}).val, 1.0);
}

TEST_F(VertexFormats, LayoutOffsetsStrideAndMasks)
{
    struct Case {
        std::initializer_list<const char*> adds;
        std::vector<int> offsets;
        uint32_t stride, elementMask, usageMask;
    };
    const Case cases[] = {
        {{"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"}, {0, 8, 12}, 20, 7,
         22},
        {{"vertex_format_add_position_3d", "vertex_format_add_normal", "vertex_format_add_color",
          "vertex_format_add_textcoord"},
         {0, 12, 24, 28},
         36,
         15,
         30},
        {{}, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const VertexFormat* format = GetVertexFormat(RefIndex(MakeFormat(c.adds)));
        ASSERT_NE(format, nullptr);
        std::vector<int> offsets;
        for (const VertexElement& e : format->elements) offsets.push_back(e.offset);
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(format->stride, c.stride);
        EXPECT_EQ(format->elementMask, c.elementMask);
        EXPECT_EQ(format->usageMask, c.usageMask);
    }
}

TEST_F(VertexFormats, BuilderErrors)
{
    EXPECT_EQ(ErrorOf([] { CallBuiltin("vertex_format_add_position"); }),
              "vertex_format_add_position(): haven't started a new format.");
    EXPECT_EQ(ErrorOf([] { CallBuiltin("vertex_format_end"); }),
              "vertex_format_end(): Can't end format, you haven't started one yet.");
    CallBuiltin("vertex_format_begin");
    EXPECT_EQ(ErrorOf([] { CallBuiltin("vertex_format_begin"); }),
              "vertex_format_begin(): Can't start a new format, still creating another one.");
    EXPECT_EQ(ErrorOf([] { CallBuiltin("vertex_format_add_custom", {Num(7), Num(1)}); }),
              "vertex_format_add_custom(): illegal types");
    EXPECT_EQ(ErrorOf([] { CallBuiltin("vertex_format_add_custom", {Num(1), Num(15)}); }),
              "vertex_format_add_custom(): illegal usage");
    CallBuiltin("vertex_format_add_custom", {Num(5), Num(5)});
    for (int i = 1; i < 32; ++i) CallBuiltin("vertex_format_add_position");
    EXPECT_EQ(ErrorOf([] { CallBuiltin("vertex_format_add_normal"); }),
              "vertex_format_add_normal(): Too many elements");
    const VertexFormat* format = GetVertexFormat(RefIndex(CallBuiltin("vertex_format_end")));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->Count(), 32);
    EXPECT_EQ(format->elements[0].type, VT_COLOUR);
    EXPECT_EQ(format->elements[0].usage, 4);
    EXPECT_EQ(format->elementMask, 0xFFFFFFFFu);
}

TEST_F(VertexFormats, EndianSwapReversesEachComponent)
{
    const VertexFormat* format = GetVertexFormat(RefIndex(
        MakeFormat({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"})));
    uint8_t block[40];
    for (int i = 0; i < 40; ++i) block[i] = uint8_t(i);
    format->EndianSwapBuffer(block, 2, 30, 40, true);
    for (int group = 0; group < 10; ++group) {
        const int start = 30 + 4 * group;
        EXPECT_EQ(block[start % 40], (start + 3) % 40) << start;
        EXPECT_EQ(block[(start + 1) % 40], (start + 2) % 40) << start;
    }
    uint8_t linear[24] = {};
    linear[4] = 1;
    format->EndianSwapBuffer(linear, 5, 4, 24, false);
    EXPECT_EQ(linear[7], 1);
    EXPECT_EQ(linear[4], 0);
}

TEST_F(VertexFormats, InfoDescribesTheElementsUntilDeleted)
{
    const RValue format = MakeFormat({"vertex_format_add_position", "vertex_format_add_colour"});
    RValue info = CallBuiltin("vertex_format_get_info", {format});
    ASSERT_EQ(info.kind, VALUE_OBJECT);
    EXPECT_EQ(info.pObj->FindValue("stride")->val, 12.0);
    EXPECT_EQ(info.pObj->FindValue("num_elements")->val, 2.0);
    RValue* elements = info.pObj->FindValue("elements");
    ASSERT_EQ(ArrayGetLength(elements), 2);
    RValue colour{};
    GET_RValue(&colour, elements, nullptr, 1);
    ASSERT_EQ(colour.kind, VALUE_OBJECT);
    EXPECT_EQ(colour.pObj->FindValue("usage")->val, 2.0);
    EXPECT_EQ(colour.pObj->FindValue("type")->val, 5.0);
    EXPECT_EQ(colour.pObj->FindValue("size")->val, 4.0);
    EXPECT_EQ(colour.pObj->FindValue("offset")->val, 8.0);
    CallBuiltin("vertex_format_delete", {format});
    EXPECT_EQ(CallBuiltin("vertex_format_get_info", {format}).kind, VALUE_UNDEFINED);
}

}  // namespace
