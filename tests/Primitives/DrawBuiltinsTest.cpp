#include <gtest/gtest.h>

#include <string>

#include "Files/Runner/Runner_Register.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Draw.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Option/Option_Main.h"

namespace {

class DrawBuiltinsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitGraphicFunctions(); }

    static RValue Call(const char* name, std::initializer_list<RValue> given)
    {
        int index = -1;
        EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
        const char* found = nullptr;
        void* function = nullptr;
        int argc = 0;
        Code_Function_GET_the_function(index, &found, &function, &argc);
        RValue args[8] = {};
        int n = 0;
        for (const RValue& value : given) args[n++] = value;
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        reinterpret_cast<TRoutine>(function)(result, nullptr, nullptr, n, args);
        return result;
    }

    static RValue Real(double value)
    {
        RValue v{};
        v.kind = VALUE_REAL;
        v.val = value;
        return v;
    }

    static RValue Undefined()
    {
        RValue v{};
        v.kind = VALUE_UNDEFINED;
        return v;
    }
};

TEST_F(DrawBuiltinsTest, ColourAndAlphaRoundTrip)
{
    Call("draw_set_alpha", {Real(0.5)});
    Call("draw_set_colour", {Real(-1)});
    EXPECT_EQ(Call("draw_get_colour", {}).val, 16777215.0);
    EXPECT_NEAR(Call("draw_get_alpha", {}).val, 127.0 / 255.0, 1e-6);
    Call("draw_set_circle_precision", {Real(30)});
    EXPECT_EQ(Call("draw_get_circle_precision", {}).val, 28.0);
    Call("draw_set_circle_precision", {Real(24)});
    Call("draw_set_alpha", {Real(1)});
}

TEST_F(DrawBuiltinsTest, ClearArgumentErrors)
{
    const struct {
        const char* name;
        std::initializer_list<RValue> args;
        const char* message;
    } cases[] = {
        {"draw_clear_ext", {Real(0), Undefined()},
         "draw_clear_ext() - argument alpha must be specified if argument col is not undefined"},
        {"draw_clear_ext", {Undefined(), Real(1)},
         "draw_clear_ext() - argument col must be specified if argument alpha is not undefined"},
        {"draw_clear_depth", {Real(1), Real(2)}, "draw_clear_depth() - should be passed a single parameter"},
        {"draw_primitive_begin_texture", {Real(4), Real(20)}, "Illegal texture supplied."},
    };
    for (const auto& c : cases) {
        try {
            Call(c.name, c.args);
            ADD_FAILURE() << c.name;
        } catch (const ZubErrorException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    EXPECT_NO_THROW(Call("draw_clear_ext", {}));
}

}  // namespace
