#include "KeyboardFixture.h"

class KeyTableTest : public KeyboardFixture {};

TEST_F(KeyTableTest, PhysicalKeysGiveEngineCodes) {
    const struct {
        SDL_Scancode scancode;
        int key;
    } cases[] = {
        {SDL_SCANCODE_BACKSPACE, 8},  {SDL_SCANCODE_DELETE, 46},    {SDL_SCANCODE_MINUS, 109},
        {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_LSHIFT, 160},   {SDL_SCANCODE_LGUI, 91},
        {SDL_SCANCODE_RGUI, 92},      {SDL_SCANCODE_LALT, 164},     {SDL_SCANCODE_GRAVE, 223},
        {SDL_SCANCODE_RETURN, 13},    {SDL_SCANCODE_KP_ENTER, 13},  {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_KP_0, 96},      {SDL_SCANCODE_UP, 38},        {SDL_SCANCODE_CAPSLOCK, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(EngineKeyFromScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(EngineKeyFromScancode(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + f)), 112 + f);
    EXPECT_EQ(EngineKeyFromScancode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
}

TEST_F(KeyTableTest, LettersFollowTheLayout) {
    // AZERTY: the key in the place of Q types "a".
    EXPECT_EQ(GetVirtualKeyEquivalent(Key(SDL_SCANCODE_Q, SDLK_a)), 65);
    EXPECT_EQ(GetVirtualKeyEquivalent(Key(SDL_SCANCODE_A, SDLK_q)), 81);
    // Digit row of AZERTY types "&" on the 1 key: position wins.
    EXPECT_EQ(GetVirtualKeyEquivalent(Key(SDL_SCANCODE_1, SDLK_AMPERSAND)), 49);
    // A layout without Latin letters falls back to the position.
    EXPECT_EQ(GetVirtualKeyEquivalent(Key(SDL_SCANCODE_S, 0x44B)), 83);
}
