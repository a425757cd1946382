// The start-up controller draws nothing, whatever its sprite.
#include "Game.h"

KEZ_EVENT(obj_menu, Draw, 0) {}
