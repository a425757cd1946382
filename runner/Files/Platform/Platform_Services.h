// Services of the platform shell and the input layer.
#pragma once

#include "Files/IO/IO_Input.h"

// Shows the text in the application's error window and logs it.
void ShowMessage(const char* text);
// The platform's terminate hook.
void Terminate();
