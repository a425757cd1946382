// The link to an attached debugger.
#pragma once

// Text handed to the debugger while it shows an error; null otherwise.
extern const char* g_pszDebuggerErrorMsg;
// The debugger's step mode; -1 is stopped.
extern int g_DebugStepType;

bool DebuggerIsConnected();
// Serves the debugger until it resumes or disconnects.
void DebuggerMessageLoop();
