#include "Files/Room/Room_Main.h"

int New_Room = -1;
