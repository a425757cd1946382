#include "FixtureScripts.h"

KEZ_VAR(steps);

KEZ_EVENT(obj_fixture, Create, 0) { self[steps] = 0; }
