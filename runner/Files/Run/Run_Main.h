// Main-loop state shared with the rest of the engine.
#pragma once

// Number of the current game frame.
extern int g_GlobalGameFrame;

// The event being run: its type, number and action index.
extern int Current_Event_Type;
extern int Current_Event_Number;
extern int Current_Action_Index;

// The display text of an event.
const char* Get_Event_Name(int type, int number);

// Shuts the engine down.
void Quit();
