// Where pads get their values: the optional gamepad library next to the
// executable, else SDL's game controllers (four pads, 26 buttons, 4 axes).
#pragma once

// The engine's gamepad constants (gp_face1 ... gp_axisrv).
constexpr int gp_face1 = 32769;
constexpr int gp_face2 = 32770;
constexpr int gp_face3 = 32771;
constexpr int gp_face4 = 32772;
constexpr int gp_shoulderl = 32773;
constexpr int gp_shoulderr = 32774;
constexpr int gp_shoulderlb = 32775;
constexpr int gp_shoulderrb = 32776;
constexpr int gp_select = 32777;
constexpr int gp_start = 32778;
constexpr int gp_stickl = 32779;
constexpr int gp_stickr = 32780;
constexpr int gp_padu = 32781;
constexpr int gp_padd = 32782;
constexpr int gp_padl = 32783;
constexpr int gp_padr = 32784;
constexpr int gp_axislh = 32785;
constexpr int gp_axislv = 32786;
constexpr int gp_axisrh = 32787;
constexpr int gp_axisrv = 32788;

// Chooses and starts the source, once at start-up.
void GamepadInitM();
// Once per step: polls the controllers, or runs the library's update.
void GamepadUpdateM();
// At game end: the library's quit entry, or destroys the pads.
void GamepadQuitM();
bool GamepadSupportedM();
void GamepadReportFailureM();
// An engine button or axis constant of a device as a pad code; codes below
// 32768 pass unchanged; negative for none.
int TranslateGamepadButtonM(int device, int code);
int TranslateGamepadAxisM(int device, int code);
