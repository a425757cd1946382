#include "Files/Platform/Platform_Services.h"

// The shell, its windows and the input layer do not exist yet.
void ShowMessage(const char*) {}
void IO_Clear() {}
void Terminate() {}
