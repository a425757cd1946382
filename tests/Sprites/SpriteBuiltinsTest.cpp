// Sprite drawing built-ins: argument and sprite-kind errors.
#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

template <typename Call>
std::string ErrorOf(Call call)
{
    try {
        call();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

class SpriteBuiltinsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Sprite_Init();
        empty = Sprite_AddEmpty();
        Sprite_Delete(empty);
        swf = Sprite_AddEmpty();
        Sprite_Data(swf)->type = SPRITE_TYPE_SWF;
    }
    void TearDown() override { Sprite_Init(); }

    std::string Builtin(void (*f)(RValue&, CInstance*, CInstance*, int, RValue*), int sprite, int argc,
                        CInstance* self = nullptr)
    {
        RValue args[16]{};
        for (RValue& a : args) a = Real(0);
        args[0] = Real(sprite);
        RValue result{};
        return ErrorOf([&] { f(result, self, nullptr, argc, args); });
    }

    int empty = -1;
    int swf = -1;
};

TEST_F(SpriteBuiltinsTest, EmptySlotCannotBeRendered)
{
    const std::string expected = "Unable to render sprite " + std::to_string(empty) + "\n";
    EXPECT_EQ(Builtin(F_DrawSprite, empty, 4), expected);
    EXPECT_EQ(Builtin(F_DrawSpriteExt, empty, 9), expected);
    EXPECT_EQ(Builtin(F_DrawSpritePos, empty, 11), "Trying to draw non-existing sprite.");
    EXPECT_EQ(ErrorOf([&] { ZubKez_draw_sprite_ext(nullptr, empty, 0, 0, 0, 1, 1, 0, 0, 1); }), expected);
}

TEST_F(SpriteBuiltinsTest, VectorSpritesRefuseThePartForms)
{
    EXPECT_EQ(Builtin(F_DrawSpritePart, swf, 8), "draw_sprite_part: not supported for vector sprites");
    EXPECT_EQ(Builtin(F_DrawSpritePartExt, swf, 12), "draw_sprite_part_ext: not supported for vector sprites");
    EXPECT_EQ(Builtin(F_DrawSpriteGeneral, swf, 16), "draw_sprite_general: not supported for vector sprites");
    EXPECT_EQ(ErrorOf([&] { ZubKez_draw_sprite_part(nullptr, swf, 0, 0, 0, 4, 4, 0, 0); }), "");
}

TEST_F(SpriteBuiltinsTest, InstanceOnlyCalls)
{
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    CInstance* structSelf = reinterpret_cast<CInstance*>(object);
    EXPECT_EQ(Builtin(F_DrawSelf, 0, 0, structSelf), "draw_self() can only be called from an instance\n");
    EXPECT_EQ(ErrorOf([&] { ZubKez_draw_sprite_ext(nullptr, swf, -1, 0, 0, 1, 1, 0, 0, 1); }),
              "draw_sprite_ext() can only be called with a negative index from an instance\n");
    EXPECT_EQ(ErrorOf([&] { ZubKez_draw_sprite(structSelf, swf, -1, 0, 0); }),
              "draw_sprite() can only be called with a negative index from an instance\n");
}

}  // namespace
