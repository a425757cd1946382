// Services of the platform shell and the input layer.
#pragma once

// Shows the text in the application's error window and logs it.
void ShowMessage(const char* text);
// Clears the keyboard and mouse state.
void IO_Clear();
// The platform's terminate hook.
void Terminate();
