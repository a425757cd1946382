// Clean keyboard and mouse tables, SDL-style events fed to the capture
// layer, and calls of the interaction built-ins.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/IO/IO_Input.h"
#include "Platform/Platform_Input.h"

class KeyboardFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        ClearKeys();
        g_DoMouseButton = 0;
        IO_Init();
        IO_Start_Step();
        IO_Start_Step();
    }

    static SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN) {
        SDL_Keysym keysym{};
        keysym.scancode = scancode;
        keysym.sym = sym;
        return keysym;
    }

    static SDL_MouseButtonEvent Button(uint8_t button, bool down) {
        SDL_MouseButtonEvent event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button = button;
        event.state = down ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }

    static SDL_MouseWheelEvent Wheel(float y) {
        SDL_MouseWheelEvent event{};
        event.type = SDL_MOUSEWHEEL;
        event.preciseY = y;
        event.y = static_cast<int>(y);
        return event;
    }

    static double Call(TRoutine routine, std::initializer_list<double> numbers = {}) {
        std::vector<ZubRValue> args(numbers.begin(), numbers.end());
        ZubRValue result;
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result.val;
    }
};
