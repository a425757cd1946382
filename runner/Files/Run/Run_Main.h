// Main-loop state shared with the rest of the engine.
#pragma once

#include "Files/Run/Run_Event_Names.h"

// Number of the current game frame.
extern int g_GlobalGameFrame;

// The event being run: its type, number and action index.
extern int Current_Event_Type;
extern int Current_Event_Number;
extern int Current_Action_Index;

// Shuts the engine down.
void Quit();
