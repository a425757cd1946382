#include "Files/Object/Object_Main.h"

int Current_Object = -1;

// No object table is loaded yet.
bool Object_Exists(int) { return false; }
const char* Object_Name(int) { return "<undefined>"; }
