// Display texts of events, keys and event numbers for error reports.
// Formatted texts live in a static buffer of the function that built them
// and are overwritten by its next call.
#pragma once

// The event's name, e.g. "Keyboard Event for A-key Key".
const char* Get_Event_Name(int type, int number);
// "Begin", "End" or "".
const char* StepToStr(int number);
// The key's name; "<unknown>" for codes without one.
const char* KeyToStr(int key);
// Names of mouse, other and asynchronous event numbers; "<unknown>" outside
// their tables.
const char* MouseToStr(int number);
const char* OtherToStr(int number);
const char* WebToStr(int number);
