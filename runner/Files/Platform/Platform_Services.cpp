#include "Files/Platform/Platform_Services.h"

#include <cstdio>

int IO_MouseX = 0;
int IO_MouseY = 0;
int IO_MouseButton = 0;
int IO_MouseLastButton = 0;
int IO_KeyboardKey = 0;
int IO_KeyboardLastKey = 0;
int IO_KeyboardLastChar = 0;
char* IO_KeyboardString = nullptr;

// The shell, its windows and the input layer do not exist yet.
void ShowMessage(const char* text) { std::fprintf(stderr, "%s\n", text); }
void IO_Clear() {}
void Terminate() {}
