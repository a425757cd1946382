#include "Files/Debug/Debug_NetworkInterface.h"

const char* g_pszDebuggerErrorMsg = nullptr;
int g_DebugStepType = 0;

// No debugger link exists yet.
bool DebuggerIsConnected() { return false; }
void DebuggerMessageLoop() {}
