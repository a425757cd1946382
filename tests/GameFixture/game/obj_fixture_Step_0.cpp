#include "FixtureScripts.h"

KEZ_VAR(steps);

KEZ_EVENT(obj_fixture, Step, 0) { self[steps] = scr_fixture_add(self[steps], 1); }
