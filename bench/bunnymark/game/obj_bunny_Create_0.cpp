// A bunny starts with a random velocity of up to 2 pixels a frame each way.
#include "Files/Code/Kez.h"

KEZ_VAR(vx);
KEZ_VAR(vy);
KEZ_FN(random);

KEZ_EVENT(obj_bunny, Create, 0) {
    self[vx] = random(4) - 2;
    self[vy] = random(4) - 2;
}
