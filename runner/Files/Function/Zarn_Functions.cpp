#include "Files/Function/Zarn_Functions.h"

// This platform has no constants of its own.
void InitZarnFunctionConstants() {}
