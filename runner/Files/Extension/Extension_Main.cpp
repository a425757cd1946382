#include "Files/Extension/Extension_Main.h"

// No extension package is loaded yet.
int Extension_Function_GetId(const char*) { return -1; }
int Extension_Function_GetArguments(int) { return -100; }
