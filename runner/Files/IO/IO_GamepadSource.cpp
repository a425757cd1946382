#include "Files/IO/IO_GamepadSource.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Platform/Console.h"
#include "Platform/Platform_Paths.h"

namespace {

constexpr int kFallbackPads = 4;
constexpr int kButtons = 26;
constexpr int kAxes = 4;
constexpr int kFirstConstant = 32768;
constexpr const char* kLibraryName = "libZarnGamepad.so";

enum : int { PAD_NONE = 0, PAD_STANDARD = 1, PAD_EXTENDED = 2 };

using VoidEntry = void (*)();
using TranslateEntry = int (*)(int, int);

struct GamepadLibrary {
    void* module = nullptr;
    VoidEntry enumerate = nullptr;
    VoidEntry init = nullptr;
    VoidEntry update = nullptr;
    VoidEntry quit = nullptr;
    TranslateEntry translateButton = nullptr;
    TranslateEntry translateAxis = nullptr;
};

// One fallback slot: the open controller and what kind of pad it feeds.
struct FallbackSlot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int type = PAD_NONE;
};

GamepadLibrary g_Library;
bool g_UseFallback = false;
FallbackSlot g_Slots[kFallbackPads];

std::string LibraryPath() {
    std::string path = GetExeName();
    const size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return path + "/" + kLibraryName;
}

template <typename T>
bool Resolve(void* module, const char* name, T* entry) {
    *entry = reinterpret_cast<T>(dlsym(module, name));
    return *entry != nullptr;
}

bool LoadLibrary(const std::string& path) {
    void* module = dlopen(path.c_str(), RTLD_LAZY);
    if (module == nullptr) {
        const char* error = dlerror();
        if (error != nullptr) dbg_csol.Output("Unable to find %s at path %s. Error %s\n", kLibraryName, path.c_str(), error);
        else dbg_csol.Output("Unable to find %s at path %s. No dlerror \n", kLibraryName, path.c_str());
        return false;
    }
    GamepadLibrary library;
    library.module = module;
    if (!Resolve(module, "EnumerateGamepads", &library.enumerate) || !Resolve(module, "ZarnGamepadInitM", &library.init) ||
        !Resolve(module, "ZarnGamepadUpdateM", &library.update) || !Resolve(module, "ZarnGamepadQuitM", &library.quit) ||
        !Resolve(module, "ZarnTranslateGamepadButtonM", &library.translateButton) ||
        !Resolve(module, "ZarnTranslateGamepadAxisM", &library.translateAxis)) {
        dbg_csol.Output("Unable to find %s at path %s. Error %s\n", kLibraryName, path.c_str(), "missing entry point");
        dlclose(module);
        return false;
    }
    g_Library = library;
    return true;
}

void StartFallback() {
    g_UseFallback = true;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    HoxGamePad::SetGamePadCount(kFallbackPads);
    dbg_csol.Output("GamepadInitM\n");
    for (int i = 0; i < kFallbackPads; ++i) {
        HoxGamePad::ms_ppGamePads[i] = new HoxGamePad(kButtons, kAxes);
        g_Slots[i] = FallbackSlot{};
    }
}

float Axis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    return std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0f, -1.0f, 1.0f);
}

float Button(SDL_GameController* controller, SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(controller, button) != 0 ? 1.0f : 0.0f;
}

// The 26 button slots and 4 axes of an SDL game controller (down is
// positive on the y axes).
void ReadController(SDL_GameController* controller, float* buttons, float* axes) {
    static const SDL_GameControllerButton kValueSlots[] = {
        SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    static const int kPressedSlots[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
    for (size_t i = 0; i < std::size(kValueSlots); ++i) buttons[i] = Button(controller, kValueSlots[i]);
    for (size_t i = 0; i < std::size(kPressedSlots); ++i) buttons[11 + i] = buttons[kPressedSlots[i]];
    buttons[21] = Axis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    buttons[22] = Axis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    buttons[23] = Button(controller, SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    buttons[24] = Button(controller, SDL_CONTROLLER_BUTTON_LEFTSTICK);
    buttons[25] = Button(controller, SDL_CONTROLLER_BUTTON_BACK);
    axes[0] = Axis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    axes[1] = Axis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    axes[2] = Axis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    axes[3] = Axis(controller, SDL_CONTROLLER_AXIS_RIGHTY);
}

void CloseSlot(FallbackSlot& slot) {
    if (slot.controller != nullptr) SDL_GameControllerClose(slot.controller);
    slot = FallbackSlot{};
}

// Opens joystick `device` for the slot; the database's mapping for its GUID
// is handed to SDL first, so the file and the environment win there too.
void OpenSlot(FallbackSlot& slot, HoxGamePad* pad, int device) {
    CloseSlot(slot);
    slot.id = SDL_JoystickGetDeviceInstanceID(device);
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(device);
    pad->FindMappingFromGUID(guid.data);
    if (pad->mapping != nullptr) {
        char* text = pad->mapping->ToString();
        SDL_GameControllerAddMapping(text);
        free(text);
    }
    if (SDL_IsGameController(device)) slot.controller = SDL_GameControllerOpen(device);
    slot.type = slot.controller != nullptr ? PAD_EXTENDED : PAD_NONE;
    const char* name = slot.controller != nullptr ? SDL_GameControllerName(slot.controller) : nullptr;
    pad->SetDeviceId(name != nullptr ? name : "Unrecognised Controller");
}

void PollSlot(int i, HoxGamePad* pad) {
    FallbackSlot& slot = g_Slots[i];
    if (i >= SDL_NumJoysticks()) {
        CloseSlot(slot);
        if (pad->connected) {
            pad->SetDeviceId("");
            pad->SetConnected(false);
        }
        return;
    }
    if (slot.id != SDL_JoystickGetDeviceInstanceID(i)) OpenSlot(slot, pad, i);
    if (!pad->connected) pad->SetConnected(true);
    if (slot.type != PAD_EXTENDED) return;
    pad->UpdateCounts(kButtons, kAxes);
    float buttons[kButtons] = {};
    float axes[kAxes] = {};
    ReadController(slot.controller, buttons, axes);
    pad->Update(buttons, axes);
}

void UpdateSDLControllers() {
    SDL_GameControllerUpdate();
    for (int i = 0; i < std::min(kFallbackPads, HoxGamePad::msGamePadCount); ++i)
        if (HoxGamePad* pad = HoxGamePad::ms_ppGamePads[i]) PollSlot(i, pad);
}

int SlotType(int device) { return device >= 0 && device < kFallbackPads ? g_Slots[device].type : PAD_NONE; }

int TranslateSDLGamepadButton(int device, int code) {
    if (code < kFirstConstant) return code;
    const int type = SlotType(device);
    if (type == PAD_NONE) return -1;
    switch (code) {
        case gp_face1: return 11;
        case gp_face2: return 12;
        case gp_face3: return 13;
        case gp_face4: return 14;
        case gp_shoulderl: return 15;
        case gp_shoulderr: return 16;
        case gp_shoulderlb: return type == PAD_EXTENDED ? 21 : -1;
        case gp_shoulderrb: return type == PAD_EXTENDED ? 22 : -1;
        case gp_select: return 25;
        case gp_start: return 6;
        case gp_stickl: return 24;
        case gp_stickr: return 23;
        case gp_padu: return 17;
        case gp_padd: return 18;
        case gp_padl: return 19;
        case gp_padr: return 20;
        default: return -1;
    }
}

int TranslateSDLGamepadAxis(int device, int code) {
    if (code < kFirstConstant) return code;
    if (SlotType(device) != PAD_EXTENDED || code < gp_axislh || code > gp_axisrv) return -1;
    return code - gp_axislh;
}

void DestroyPads() {
    for (int i = 0; i < HoxGamePad::msGamePadCount; ++i) {
        delete HoxGamePad::ms_ppGamePads[i];
        HoxGamePad::ms_ppGamePads[i] = nullptr;
    }
    HoxGamePad::SetGamePadCount(0);
}

}  // namespace

void GamepadInitM() {
    if (g_UseFallback || g_Library.module != nullptr) return;
    const std::string path = LibraryPath();
    if (LoadLibrary(path)) {
        g_UseFallback = false;
        g_Library.enumerate();
        g_Library.init();
        dbg_csol.Output("%s found at path %s\n", kLibraryName, path.c_str());
        return;
    }
    StartFallback();
}

void GamepadUpdateM() {
    if (g_UseFallback) UpdateSDLControllers();
    else if (g_Library.update != nullptr) g_Library.update();
}

void GamepadQuitM() {
    if (!g_UseFallback && g_Library.quit != nullptr) {
        g_Library.quit();
        dlclose(g_Library.module);
        g_Library = GamepadLibrary{};
        return;
    }
    if (!g_UseFallback) return;
    for (FallbackSlot& slot : g_Slots) CloseSlot(slot);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_UseFallback = false;
    DestroyPads();
    dbg_csol.Output("GamepadQuitM\n");
}

bool GamepadSupportedM() { return true; }

void GamepadReportFailureM() {}

int TranslateGamepadButtonM(int device, int code) {
    if (!g_UseFallback && g_Library.translateButton != nullptr) return g_Library.translateButton(device, code);
    return TranslateSDLGamepadButton(device, code);
}

int TranslateGamepadAxisM(int device, int code) {
    if (!g_UseFallback && g_Library.translateAxis != nullptr) return g_Library.translateAxis(device, code);
    return TranslateSDLGamepadAxis(device, code);
}
