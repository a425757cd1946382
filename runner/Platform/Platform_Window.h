// The main window's position, size and full-screen state.
#pragma once

extern int g_WindowWidth;
extern int g_WindowHeight;
extern bool wind_fullscreen;
extern bool wind_fullscreen_borderless;

// The window's position on its screen (0 when there is no window).
int GetWindowX();
int GetWindowY();
