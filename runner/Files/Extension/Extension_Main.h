// Functions of the loaded extension packages.
#pragma once

// The id of the extension function with that name, or -1.
int Extension_Function_GetId(const char* name);
// The extension function's argument count, or -100 when there is none.
int Extension_Function_GetArguments(int id);
