#include "GameHarness.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Function/Function_Random.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/IO/IO_GamepadSource.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Console.h"
#include "Platform/Platform_Main.h"
#include "Platform/Platform_Input.h"
#include "Platform/Timing.h"

namespace harness {

namespace {

// 2026-01-01 00:00:00 UTC in microseconds: the clock's epoch for seed 0.
constexpr int64_t kEpoch = 1767225600LL * 1000000LL;

// Start-up ticks move the clock this far (microseconds).
constexpr int64_t kBootTick = 100000;

std::unique_ptr<RunnerShell> s_shell;
std::unique_ptr<Game> s_game;
std::string s_gameFile;
std::string s_console;

void CaptureConsole(const char* text) { s_console += text; }

void SendMouseButton(int x, int y, int button, bool down) {
    static const uint8_t kSdlButton[] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = kSdlButton[button >= 1 && button <= 3 ? button : 1];
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// The virtual controller standing for gamepad 0.
SDL_Joystick* s_pad = nullptr;

SDL_Joystick* VirtualPad() {
    if (s_pad != nullptr) return s_pad;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Harness Pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device >= 0) s_pad = SDL_JoystickOpen(device);
    EXPECT_NE(s_pad, nullptr) << SDL_GetError();
    return s_pad;
}

// The controller button of an engine button constant.
SDL_GameControllerButton PadButton(int button) {
    switch (button) {
        case gp_face1: return SDL_CONTROLLER_BUTTON_A;
        case gp_face2: return SDL_CONTROLLER_BUTTON_B;
        case gp_face3: return SDL_CONTROLLER_BUTTON_X;
        case gp_face4: return SDL_CONTROLLER_BUTTON_Y;
        case gp_shoulderl: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case gp_shoulderr: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case gp_select: return SDL_CONTROLLER_BUTTON_BACK;
        case gp_start: return SDL_CONTROLLER_BUTTON_START;
        case gp_stickl: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
        case gp_stickr: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
        case gp_padu: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case gp_padd: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case gp_padl: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case gp_padr: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        default: return SDL_CONTROLLER_BUTTON_INVALID;
    }
}

// The controller axis of an engine axis or trigger constant.
SDL_GameControllerAxis PadAxisOf(int axis) {
    switch (axis) {
        case gp_axislh: return SDL_CONTROLLER_AXIS_LEFTX;
        case gp_axislv: return SDL_CONTROLLER_AXIS_LEFTY;
        case gp_axisrh: return SDL_CONTROLLER_AXIS_RIGHTX;
        case gp_axisrv: return SDL_CONTROLLER_AXIS_RIGHTY;
        case gp_shoulderlb: return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        case gp_shoulderrb: return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        default: return SDL_CONTROLLER_AXIS_INVALID;
    }
}

void SetPadButton(int button, bool down) {
    const SDL_GameControllerButton sdl = PadButton(button);
    if (sdl != SDL_CONTROLLER_BUTTON_INVALID) {
        if (SDL_Joystick* pad = VirtualPad()) SDL_JoystickSetVirtualButton(pad, sdl, down ? 1 : 0);
        return;
    }
    const SDL_GameControllerAxis trigger = PadAxisOf(button);
    ASSERT_NE(trigger, SDL_CONTROLLER_AXIS_INVALID) << "not a gamepad button: " << button;
    if (SDL_Joystick* pad = VirtualPad()) SDL_JoystickSetVirtualAxis(pad, trigger, down ? 32767 : 0);
}

}  // namespace

Game* Game::Boot(const BootOptions& options) {
    if (s_game != nullptr) {
        EXPECT_EQ(s_gameFile, options.game) << "one game per process";
        return s_game.get();
    }
    std::unique_ptr<Game> game(new Game());
    if (!game->Start(options)) {
        ADD_FAILURE() << "the game did not start: " << options.game << "\n" << s_console;
        return nullptr;
    }
    s_gameFile = options.game;
    s_game = std::move(game);
    return s_game.get();
}

Game* Game::Current() { return s_game.get(); }

bool Game::Start(const BootOptions& options) {
    g_pOutputFunc = CaptureConsole;
    Timing_UseSteppedClock(0);
    static std::vector<std::string> arguments;
    static std::vector<char*> argv;
    arguments = {"runner", "-game", options.game, "-headless"};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    RunnerPrepareProcess(static_cast<int>(arguments.size()), argv.data());
    static SteppedShellClock clock;
    s_shell = std::make_unique<RunnerShell>(clock);
    if (s_shell->delegate().engineState() != SHELL_START_ENGINE) return false;
    // Start-up and the splash on a coarse clock; the seed lands before the
    // second pass starts the game.
    bool seeded = false;
    for (int tick = 0; tick < options.maxBootFrames && s_shell->delegate().engineState() < SHELL_RUNNING; ++tick) {
        Timing_AdvanceSteppedClock(kBootTick);
        s_shell->Tick();
        if (!seeded && s_shell->delegate().engineState() > SHELL_START_ENGINE) {
            if (!g_fGameLoaded) return false;
            g_TimingStart = kEpoch + static_cast<int64_t>(options.seed) * 1000000LL;
            InitRandomExt(options.seed);
            seeded = true;
        }
    }
    m_running = s_shell->delegate().engineState() == SHELL_RUNNING && Run_Running;
    return m_running && Until([] { return Current_Room >= 0; }, options.maxBootFrames);
}

bool Game::Frames(int count) {
    for (int i = 0; i < count && m_running; ++i) {
        const double fps = g_GameTimer.GetFPS();
        Timing_AdvanceSteppedClock(static_cast<int64_t>(1000000.0 / (fps > 0.0 ? fps : 60.0)));
        s_shell->Tick();
        m_running = s_shell->delegate().engineState() == SHELL_RUNNING;
    }
    return m_running;
}

bool Game::Until(const std::function<bool()>& predicate, int maxFrames) {
    for (int frame = 0; frame <= maxFrames; ++frame) {
        if (predicate()) return true;
        if (frame == maxFrames || !Frames(1)) return false;
    }
    return false;
}

void Game::KeyDown(int key) { FakeKeyDown(key); }

void Game::KeyUp(int key) { FakeKeyUp(key); }

void Game::Press(int key) {
    KeyDown(key);
    Frames(1);
    KeyUp(key);
    Frames(1);
}

void Game::MoveMouse(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void Game::Click(int x, int y, int button) {
    MoveMouse(x, y);
    SendMouseButton(x, y, button, true);
    Frames(1);
    SendMouseButton(x, y, button, false);
    Frames(1);
}

void Game::PadDown(int button) { SetPadButton(button, true); }

void Game::PadUp(int button) { SetPadButton(button, false); }

void Game::Pad(int button) {
    PadDown(button);
    Frames(1);
    PadUp(button);
    Frames(1);
}

void Game::PadAxis(int axis, float value) {
    const SDL_GameControllerAxis sdl = PadAxisOf(axis);
    ASSERT_NE(sdl, SDL_CONTROLLER_AXIS_INVALID) << "not a gamepad axis: " << axis;
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    if (SDL_Joystick* pad = VirtualPad()) SDL_JoystickSetVirtualAxis(pad, sdl, static_cast<Sint16>(clamped * 32767.0f));
}

kez::Value Game::Global(const char* name) const {
    kez::Value value = kez::undefined;
    const int slot = Code_Variable_Find_Slot_From_Name(g_pGlobal, name);
    if (slot < 0) return value;
    RValue out{};
    if (Variable_GetValue_Direct(g_pGlobal, slot, ARRAY_INDEX_NO_INDEX, &out)) {
        value = static_cast<const kez::Value&>(static_cast<const ZubRValue&>(out));
        FREE_RValue(&out);
    }
    return value;
}

std::vector<CInstance*> Game::Instances(const char* objectName) const {
    std::vector<CInstance*> instances;
    const int index = Object_Find(objectName);
    const CObjectHox* type = index >= 0 ? Object_Data(index) : nullptr;
    if (type == nullptr) return instances;
    for (auto* node = type->m_instancesRecursive.m_pFirst; node != nullptr; node = node->m_pNext) {
        CInstance* instance = node->m_pObj;
        if ((instance->i_flags & (INSTANCE_MARKED | INSTANCE_DEACTIVATED)) == 0) instances.push_back(instance);
    }
    return instances;
}

kez::Value Game::Var(CInstance* instance, const char* name) const {
    kez::Value value = kez::undefined;
    if (instance == nullptr) return value;
    const int slot = Code_Variable_Find_Slot_From_Name(instance, name);
    if (slot < 0) return value;
    RValue out{};
    if (Variable_GetValue_Direct(instance, slot, ARRAY_INDEX_NO_INDEX, &out)) {
        value = static_cast<const kez::Value&>(static_cast<const ZubRValue&>(out));
        FREE_RValue(&out);
    }
    return value;
}

int Game::Room() const { return Current_Room; }

std::string Game::RoomName() const { return Room_Name(Current_Room); }

std::string Game::TakeConsole() {
    std::string text;
    text.swap(s_console);
    return text;
}

bool Game::Screenshot(const std::string& path) const {
    const int width = GR_Surface_Get_Width(g_ApplicationSurface);
    const int height = GR_Surface_Get_Height(g_ApplicationSurface);
    if (width <= 0 || height <= 0) return false;
    std::unique_ptr<IBitmap> bitmap(GR_Surface_Screenshot_Part(g_ApplicationSurface, 0, 0, width, height));
    if (bitmap == nullptr) return false;
    void* rowStart = nullptr;
    int stride = 0;
    void* bits = bitmap->LockBits(0, &rowStart, &stride);
    Buffer_Standard png(4096, buffer_grow, 1);
    const bool encoded = bits != nullptr && WritePNG32(nullptr, bits, width, height, &png);
    bitmap->UnlockBits(bits);
    if (!encoded) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.m_pData), png.m_UsedSize);
    return static_cast<bool>(out);
}

}  // namespace harness
