#include "Files/Run/Run_Main.h"

#include <cstdio>

int g_GlobalGameFrame = 0;
int Current_Event_Type = 0;
int Current_Event_Number = 0;
int Current_Action_Index = 0;

namespace {

enum : int { EVENT_CREATE = 0, EVENT_DESTROY = 1, EVENT_ALARM = 2, EVENT_STEP = 3, EVENT_DRAW = 8 };

}  // namespace

// The event table is not loaded yet: the names of the common events only.
const char* Get_Event_Name(int type, int number) {
    static char text[64];
    switch (type) {
    case EVENT_CREATE: return "Create Event";
    case EVENT_DESTROY: return "Destroy Event";
    case EVENT_ALARM: snprintf(text, sizeof text, "Alarm Event for alarm %d", number); return text;
    case EVENT_STEP: snprintf(text, sizeof text, " Step Event%d", number); return text;
    case EVENT_DRAW: return "Draw Event";
    default: return "<unknown event>";
    }
}

// Nothing is running yet that needs shutting down.
void Quit() {}
