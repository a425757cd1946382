#include "Files/Option/Option_Main.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/IO/LoadSave.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

bool option_fullscreen = false;
bool option_interpolate = false;
bool option_noborder = false;
bool option_showcursor = true;
bool option_sizeable = false;
uint32_t option_windowcolor = 0xFFFFFF;
bool option_freeze = false;
bool option_screenkey = true;
bool option_writeerrors = false;
bool option_variableerrors = false;
int option_const_numb = 0;
char** option_const_name = nullptr;
char** option_const_val = nullptr;

bool g_fInAWindow = false;
bool g_strictJsonHandling = false;
bool g_strictMethodOther = true;
bool Audio_ThrowOnError = false;
bool g_Allow_Instance_Change = false;
bool g_Legacy_Primitive_Drawing_Behaviour = false;
float g_CoordFixScaleX = 1.0f;
float g_CoordFixScaleY = 1.0f;
bool g_UseRawMouseInput = false;
uint32_t g_InitialDrawColor = 0;
uint32_t Draw_Color = 0;
int g_GameVersionMajor = 0;
int g_GameVersionMinor = 0;
int g_GameVersionBuild = 0;
int g_GameVersionRevision = 0;

namespace {

constexpr uint32_t FORM_VERSION = 2;
constexpr uint32_t FLAGS_AT = 8;
constexpr uint32_t WINDOW_COLOUR_AT = 20;
constexpr uint32_t CONSTANT_COUNT_AT = 60;
constexpr uint32_t CONSTANTS_AT = 64;

struct Constant {
    const char* name;
    const char* value;
};

bool Bit(uint64_t flags, int bit) { return ((flags >> bit) & 1) != 0; }

void ApplyWindowFlags(uint64_t flags) {
    option_fullscreen = Bit(flags, 0) && !g_fInAWindow;
    option_interpolate = Bit(flags, 1);
    option_noborder = Bit(flags, 3);
    option_showcursor = Bit(flags, 4);
    option_sizeable = Bit(flags, 5);
}

void ApplyOtherFlags(uint64_t flags) {
    option_screenkey = Bit(flags, 9);
    option_freeze = Bit(flags, 15);
    option_writeerrors = Bit(flags, 20);
    option_aborterrors = Bit(flags, 21);
    option_variableerrors = Bit(flags, 22);
    g_Collision_Compatibility_Mode = Bit(flags, 27);
    option_disablesandbox = Bit(flags, 28);
    g_fCopyOnWriteEnabled = Bit(flags, 29) ? 1 : 0;
    g_strictJsonHandling = !Bit(flags, 30);
    g_strictStringNumberConversion = Bit(flags, 31) ? 0 : 1;
    g_strictMethodOther = !Bit(flags, 32);
    Audio_ThrowOnError = !Bit(flags, 33);
    g_Allow_Instance_Change = Bit(flags, 34);
    g_Legacy_Primitive_Drawing_Behaviour = Bit(flags, 35);
    if (!g_Legacy_Primitive_Drawing_Behaviour) g_CoordFixScaleX = g_CoordFixScaleY = 0.0f;
    g_UseRawMouseInput = Bit(flags, 36);
}

// Resolves every constant's texts; false when one lies outside the file.
bool ReadConstants(const WadView& file, uint64_t at, uint32_t count, Constant* constants) {
    for (uint32_t i = 0; i < count; ++i, at += 8) {
        constants[i] = {file.Text(file.U32(at)), file.Text(file.U32(at + 4))};
        if (constants[i].name == nullptr || constants[i].value == nullptr) return false;
    }
    return true;
}

bool IsFrameConstant(const char* name) {
    return std::strcmp(name, "@@SleepMargin") == 0 || std::strcmp(name, "@@DrawColour") == 0;
}

void ApplyFrameConstant(const Constant& constant) {
    if (std::strcmp(constant.name, "@@SleepMargin") == 0) {
        g_SleepMargin = static_cast<int>(std::strtol(constant.value, nullptr, 10));
    } else {
        Draw_Color = g_InitialDrawColor = static_cast<uint32_t>(std::strtoul(constant.value, nullptr, 0));
    }
}

// Sets a version number; false for a constant of no meaning to the engine.
bool ApplyVersionConstant(const Constant& constant) {
    static constexpr struct {
        const char* name;
        int* target;
    } VERSIONS[] = {{"@@VersionMajor", &g_GameVersionMajor},
                    {"@@VersionMinor", &g_GameVersionMinor},
                    {"@@VersionBuild", &g_GameVersionBuild},
                    {"@@VersionRevision", &g_GameVersionRevision}};
    for (const auto& version : VERSIONS) {
        if (std::strcmp(constant.name, version.name) != 0) continue;
        *version.target = static_cast<int>(std::strtol(constant.value, nullptr, 10));
        return true;
    }
    return false;
}

char** AllocTexts(uint32_t count) {
    if (count == 0) return nullptr;
    return static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * count, __FILE__, __LINE__, true));
}

// Applies the engine's own constants and keeps heap copies of the rest.
void ApplyConstants(const Constant* constants, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (IsFrameConstant(constants[i].name)) ApplyFrameConstant(constants[i]);
    option_const_name = AllocTexts(count);
    option_const_val = AllocTexts(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (IsFrameConstant(constants[i].name) || ApplyVersionConstant(constants[i])) continue;
        option_const_name[option_const_numb] = ZubStrDup(constants[i].name);
        option_const_val[option_const_numb] = ZubStrDup(constants[i].value);
        ++option_const_numb;
    }
}

void FreeConstants() {
    for (int i = 0; i < option_const_numb; ++i) {
        MemoryManager::Free(option_const_name[i], false);
        MemoryManager::Free(option_const_val[i], false);
    }
    MemoryManager::Free(option_const_name, false);
    MemoryManager::Free(option_const_val, false);
    Option_Quit();
}

bool Reject(const char* why) {
    dbg_csol.Output("OPTN: %s\n", why);
    return false;
}

}  // namespace

void Option_Init() {
    option_fullscreen = option_interpolate = option_noborder = option_sizeable = false;
    option_showcursor = true;
    option_windowcolor = 0xFFFFFF;
    option_freeze = false;
    option_screenkey = true;
    option_displayerrors = 1;
    option_writeerrors = option_aborterrors = option_variableerrors = false;
    FreeConstants();
}

bool Option_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    const WadView file = WadView::From(base);
    uint64_t at = 0;
    if (!file.OffsetOf(payload, length, at) || length < 4) return Reject("payload outside the file");
    if (file.I32(at) >= 0) return true;
    if (length < CONSTANTS_AT) return Reject("payload too short");
    if (file.U32(at + 4) != FORM_VERSION) return false;
    const uint32_t count = file.U32(at + CONSTANT_COUNT_AT);
    if (count > (length - CONSTANTS_AT) / 8) return Reject("constant count runs past the chunk");
    std::vector<Constant> constants(count);
    if (!ReadConstants(file, at + CONSTANTS_AT, count, constants.data())) return Reject("constant text outside the file");
    const uint64_t flags = file.U32(at + FLAGS_AT) | (uint64_t{file.U32(at + FLAGS_AT + 4)} << 32);
    ApplyWindowFlags(flags);
    option_windowcolor = file.U32(at + WINDOW_COLOUR_AT);
    ApplyOtherFlags(flags);
    FreeConstants();
    ApplyConstants(constants.data(), count);
    return true;
}

void Option_Quit() {
    option_const_numb = 0;
    option_const_name = nullptr;
    option_const_val = nullptr;
}

float Speed_Factor(double measuredFps, int roomSpeed) {
    const int fps = static_cast<int>(measuredFps);
    if (fps < 31 || roomSpeed < 31) return 1.0f;
    const double ratio = static_cast<double>(fps) / roomSpeed;
    return ratio < 1.2 ? 30.0f / static_cast<float>(fps) : 30.0f / static_cast<float>(roomSpeed);
}
