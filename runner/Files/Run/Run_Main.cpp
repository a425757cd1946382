#include "Files/Run/Run_Main.h"

int g_GlobalGameFrame = 0;
