// Services of the platform shell and the input layer.
#pragma once

// Shows the text in the application's error window and logs it.
void ShowMessage(const char* text);
// Keyboard and mouse state of device 0.
extern int IO_MouseX;
extern int IO_MouseY;
extern int IO_MouseButton;
extern int IO_MouseLastButton;
extern int IO_KeyboardKey;
extern int IO_KeyboardLastKey;
extern int IO_KeyboardLastChar;
extern char* IO_KeyboardString;  // owned; null for none

// Clears the keyboard and mouse state.
void IO_Clear();
// The platform's terminate hook.
void Terminate();
