// Main-loop state shared with the rest of the engine.
#pragma once

// Number of the current game frame.
extern int g_GlobalGameFrame;
