// A bunny moves by its velocity and bounces off the room's edges.
#include "Files/Code/Kez.h"

KEZ_VAR(x);
KEZ_VAR(y);
KEZ_VAR(vx);
KEZ_VAR(vy);
KEZ_VAR(room_width);
KEZ_VAR(room_height);

KEZ_EVENT(obj_bunny, Step, 0) {
    self[x] += self[vx];
    self[y] += self[vy];
    if (self[x] < 0 || self[x] > self[room_width]) self[vx] *= -1;
    if (self[y] < 0 || self[y] > self[room_height]) self[vy] *= -1;
}
