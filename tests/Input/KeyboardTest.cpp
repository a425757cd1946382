#include <string>

#include "KeyboardFixture.h"

class KeyboardTest : public KeyboardFixture {
protected:
    static constexpr int kA = 65;
};

TEST_F(KeyboardTest, HeldKeyIsPressedOnlyInItsFirstStep) {
    Input_KeyDown(Key(SDL_SCANCODE_A, SDLK_a));
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 1);
    EXPECT_EQ(Call(F_KeyboardCheckPressed, {kA}), 1);
    Input_KeyDown(Key(SDL_SCANCODE_A, SDLK_a));  // auto-repeat
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 1);
    EXPECT_EQ(Call(F_KeyboardCheckPressed, {kA}), 0);
    Input_KeyUp(Key(SDL_SCANCODE_A, SDLK_a));
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 0);
    EXPECT_EQ(Call(F_KeyboardCheckReleased, {kA}), 1);
}

TEST_F(KeyboardTest, NoKeyAnyKeyAndOutOfRangeArguments) {
    EXPECT_EQ(Call(F_KeyboardCheck, {0}), 1);
    EXPECT_EQ(Call(F_KeyboardCheck, {1}), 0);
    EXPECT_EQ(Call(F_KeyboardCheck, {256}), 0);
    EXPECT_EQ(Call(F_KeyboardCheck, {-5}), 0);
    EXPECT_EQ(Call(F_KeyboardCheckPressed, {0}), 1);

    Input_KeyDown(Key(SDL_SCANCODE_SPACE));
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {0}), 0);
    EXPECT_EQ(Call(F_KeyboardCheck, {1}), 1);
    EXPECT_EQ(Call(F_KeyboardCheckPressed, {1}), 1);
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheckPressed, {1}), 0);
    EXPECT_EQ(Call(F_KeyboardCheckDirect, {1}), 1);
    EXPECT_TRUE(ZubKez_keyboard_check(32));
}

TEST_F(KeyboardTest, KeyMapRedirectsReportedKeys) {
    Call(F_KeyboardSetMap, {kA, 66});
    Input_KeyDown(Key(SDL_SCANCODE_A, SDLK_a));
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {66}), 1);
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 0);
    EXPECT_EQ(Call(F_KeyboardGetMap, {kA}), 66);

    Call(F_KeyboardUnsetMap);
    EXPECT_EQ(Call(F_KeyboardGetMap, {kA}), kA);
    EXPECT_EQ(IO_Keymap_Get(300), 300);
    Call(F_KeyboardSetMap, {kA, 9000});  // unusable target: the key is dropped
    Input_KeyDown(Key(SDL_SCANCODE_B, SDLK_b));
    Input_KeyDown(Key(SDL_SCANCODE_A, SDLK_a));
    IO_Start_Step();
    EXPECT_EQ(IO_Key_Current_Get(), 66);
}

TEST_F(KeyboardTest, SimulatedKeysArriveAtTheNextStep) {
    Call(F_KeyboardKeyPress, {kA});
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 0);
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheckPressed, {kA}), 1);
    EXPECT_EQ(IO_Key_Last_Get(), kA);
    Call(F_KeyboardKeyRelease, {kA});
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 1);
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheckReleased, {kA}), 1);
    Call(F_KeyboardKeyPress, {300});
    Call(F_KeyboardKeyPress, {-1});
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {1}), 0);
}

TEST_F(KeyboardTest, ClearedKeyIsHeldButNotPressedNextStep) {
    Input_KeyDown(Key(SDL_SCANCODE_A, SDLK_a));
    IO_Start_Step();
    Call(F_KeyboardClear, {kA});
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 0);
    IO_Start_Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 1);
    EXPECT_EQ(Call(F_KeyboardCheckPressed, {kA}), 0);
    Call(F_IOClear);
    EXPECT_EQ(Call(F_KeyboardCheck, {kA}), 0);
}

TEST_F(KeyboardTest, ModifiersReportGenericAndSideCodes) {
    Input_KeyDown(Key(SDL_SCANCODE_LSHIFT));
    Input_KeyDown(Key(SDL_SCANCODE_RSHIFT));
    Input_KeyUp(Key(SDL_SCANCODE_LSHIFT));
    Input_KeyDown(Key(SDL_SCANCODE_LGUI));
    Input_KeyDown(Key(SDL_SCANCODE_RALT));
    IO_Start_Step();
    EXPECT_EQ(IO_Key_Down(16), 1);  // right Shift still held
    EXPECT_EQ(IO_Key_Down(160), 0);
    EXPECT_EQ(IO_Key_Down(161), 1);
    EXPECT_EQ(IO_Key_Down(91), 1);
    EXPECT_EQ(IO_Key_Down(18), 1);
    EXPECT_EQ(IO_Key_Down(165), 1);
    Input_KeyUp(Key(SDL_SCANCODE_RSHIFT));
    IO_Start_Step();
    EXPECT_EQ(IO_Key_Down(16), 0);
    EXPECT_EQ(IO_Key_Released(16), 1);
}

TEST_F(KeyboardTest, TypedTextFromTextInputAndBackspace) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof(event.text.text), "h\xC3\xA9");
    EXPECT_TRUE(Input_HandleEvent(event));
    Input_KeyDown(Key(SDL_SCANCODE_BACKSPACE));
    Input_KeyDown(Key(SDL_SCANCODE_BACKSPACE));  // repeat of a held key
    Input_KeyDown(Key(SDL_SCANCODE_Y, SDLK_y));
    Input_TextInput("y");
    IO_Start_Step();
    EXPECT_STREQ(IO_String_Get(), "hy");
    EXPECT_EQ(IO_Char_Last_Get(), static_cast<uint32_t>('y'));

    IO_String_Clear();
    Input_KeyUp(Key(SDL_SCANCODE_BACKSPACE));
    Input_KeyDown(Key(SDL_SCANCODE_BACKSPACE));
    IO_Start_Step();
    EXPECT_STREQ(IO_String_Get(), "");
}

TEST_F(KeyboardTest, AutoRepeatTypesOneCharacter) {
    for (int i = 0; i < 3; ++i) {
        Input_KeyDown(Key(SDL_SCANCODE_K, SDLK_k));
        Input_TextInput("k");
    }
    Input_KeyUp(Key(SDL_SCANCODE_K, SDLK_k));
    Input_TextInput("\xE2\x82\xAC");  // composed text without a key down
    IO_Start_Step();
    EXPECT_STREQ(IO_String_Get(), "k\xE2\x82\xAC");
    EXPECT_EQ(IO_Key_Pressed(75), 1);
    EXPECT_EQ(IO_Key_Released(75), 1);
}

TEST_F(KeyboardTest, TextLengthLimits) {
    IO_String_Set(std::string(2000, 'x').c_str());
    EXPECT_EQ(g_IO_String_Curr, IO_STRING_MAX);
    EXPECT_EQ(std::string(IO_String_Get()).size(), 1024u);
    IO_String_Set(nullptr);
    EXPECT_STREQ(IO_String_Get(), "");

    IO_String_Set((std::string(1022, 'x') + "z").c_str());
    Input_TextInput("q");
    IO_Start_Step();
    EXPECT_STREQ(IO_String_Get(), "zq");
}
