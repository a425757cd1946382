#include "Files/Platform/Platform_Services.h"

#include <cstdio>

// The shell and its windows do not exist yet.
void ShowMessage(const char* text) { std::fprintf(stderr, "%s\n", text); }
void Terminate() {}
