#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "../Builtins/StringFixture.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/IO/IO_GamepadSource.h"
#include "GamepadFixture.h"

// The fallback source on SDL's game controllers, fed by a virtual joystick.
class GamepadSourceTest : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        m_console = Output([] { GamepadInitM(); });
    }

    void TearDown() override {
        if (m_device >= 0) SDL_JoystickDetachVirtual(m_device);
        GamepadQuitM();
        ResetGamepads();
        StringFixture::TearDown();
    }

    void Attach() {
        m_device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(m_device, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_device);
    }

    void Detach() {
        SDL_JoystickClose(m_joystick);
        SDL_JoystickDetachVirtual(m_device);
        m_device = -1;
    }

    std::string m_console;
    int m_device = -1;
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(GamepadSourceTest, WithoutTheLibraryFourPadsWaitDisconnected) {
    EXPECT_NE(m_console.find("Unable to find libZarnGamepad.so at path "), std::string::npos);
    EXPECT_NE(m_console.find("GamepadInitM"), std::string::npos);
    EXPECT_EQ(Real(F_GamepadGetDeviceCount, {}), 4);
    GamepadUpdateM();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Real(F_GamepadIsConnected, {N(i)}), 0);
    EXPECT_TRUE(TakePostedEvents().empty());
}

TEST_F(GamepadSourceTest, ControllerFeedsPadZeroUntilUnplugged) {
    Attach();
    GamepadUpdateM();
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    GamepadUpdateM();
    EXPECT_EQ(Real(F_GamepadIsConnected, {N(0)}), 1);
    EXPECT_EQ(Real(F_GamepadButtonCheckPressed, {N(0), N(gp_face1)}), 1);
    EXPECT_EQ(Real(F_GamepadButtonCheck, {N(0), N(gp_shoulderlb)}), 1);
    EXPECT_EQ(Real(F_GamepadButtonCheck, {N(0), N(gp_face2)}), 0);
    EXPECT_GT(Real(F_GamepadAxisValue, {N(0), N(gp_axislv)}), 0.99);
    EXPECT_EQ(Real(F_GamepadAxisValue, {N(0), N(gp_padu)}), 0);
    EXPECT_NE(Text(F_GamepadGetGuid, {N(0)}), "none");
    Detach();
    GamepadUpdateM();
    EXPECT_EQ(Real(F_GamepadIsConnected, {N(0)}), 0);
    EXPECT_EQ(Real(F_GamepadButtonCheck, {N(0), N(gp_face1)}), 0);
    const std::vector<PostedEvent> events = TakePostedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, "gamepad discovered");
    EXPECT_EQ(events[1].number, 75);
    EXPECT_EQ(events[1].type, "gamepad lost");
    EXPECT_EQ(events[1].padIndex, 0);
}

// SDL's mapping list holds the text.
bool SDLKnowsMapping(const std::string& text) {
    bool found = false;
    for (int i = 0; i < SDL_GameControllerNumMappings() && !found; ++i) {
        char* mapping = SDL_GameControllerMappingForIndex(i);
        found = mapping != nullptr && text == mapping;
        SDL_free(mapping);
    }
    return found;
}

TEST_F(GamepadSourceTest, DatabaseMappingIsHandedToSDL) {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0);
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof(guid));
    SDL_JoystickDetachVirtual(device);
    Call(F_GamepadAddHardwareMappingFromString, {S((std::string(guid) + ",Swapped,a:b3,leftx:a0").c_str())});
    const std::string text = std::string(guid) + ",Swapped,platform:linux,a:b3,leftx:a0,";
    EXPECT_FALSE(SDLKnowsMapping(text));
    Attach();
    GamepadUpdateM();
    EXPECT_EQ(Text(F_GamepadGetMapping, {N(0)}), text);
    EXPECT_TRUE(SDLKnowsMapping(text));
}

TEST_F(GamepadSourceTest, QuitDropsThePads) {
    const std::string console = Output([] { GamepadQuitM(); });
    EXPECT_NE(console.find("GamepadQuitM\n"), std::string::npos);
    EXPECT_EQ(Real(F_GamepadGetDeviceCount, {}), 0);
}
