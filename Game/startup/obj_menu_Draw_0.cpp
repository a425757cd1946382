// The start-up controller draws nothing, whatever its sprite.
#include "Files/Code/Kez.h"

KEZ_EVENT(obj_menu, Draw, 0) {}
