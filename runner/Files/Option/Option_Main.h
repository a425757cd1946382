// Engine options from the OPTN chunk of the game data file.
#pragma once

#include <cstdint>

extern bool option_fullscreen;
extern bool option_interpolate;
extern bool option_noborder;
extern bool option_showcursor;
extern bool option_sizeable;
extern uint32_t option_windowcolor;
extern bool option_freeze;
extern bool option_screenkey;
extern bool option_writeerrors;
extern bool option_variableerrors;
extern int option_const_numb;
extern char** option_const_name;
extern char** option_const_val;

// Switches the options set that their own areas read.
extern bool g_fInAWindow;  // "-inawindow": never start in full screen
extern bool g_strictJsonHandling;
extern bool g_strictMethodOther;
extern bool Audio_ThrowOnError;
extern bool g_Allow_Instance_Change;
extern bool g_Legacy_Primitive_Drawing_Behaviour;
extern float g_CoordFixScaleX;
extern float g_CoordFixScaleY;
extern bool g_UseRawMouseInput;
extern uint32_t g_InitialDrawColor;
extern uint32_t Draw_Color;
extern int g_GameVersionMajor;
extern int g_GameVersionMinor;
extern int g_GameVersionBuild;
extern int g_GameVersionRevision;

// Sets every option to its default.
void Option_Init();
// Applies an OPTN payload. False, changing nothing, for a form version other
// than 2 or a payload too short for its constant count.
bool Option_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
// Forgets the constant lists.
void Option_Quit();
// Speed scale for the measured frame rate and the room speed.
float Speed_Factor(double measuredFps, int roomSpeed);
