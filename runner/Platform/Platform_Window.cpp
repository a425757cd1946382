#include "Platform/Platform_Window.h"

// No window exists yet: size 0, windowed, at the origin.
int g_WindowWidth = 0;
int g_WindowHeight = 0;
bool wind_fullscreen = false;
bool wind_fullscreen_borderless = false;

int GetWindowX() { return 0; }
int GetWindowY() { return 0; }
