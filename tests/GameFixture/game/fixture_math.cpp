// The fixture game's script file: two scripts and its body.
#include "FixtureScripts.h"

KEZ_VAR(fixture_ready);

KEZ_SCRIPT(scr_fixture_add, a, b) { return a + b; }

KEZ_SCRIPT(scr_fixture_twice, a) { return scr_fixture_add(a, a); }

KEZ_GLOBAL_SCRIPT(fixture_math) {
    global[fixture_ready] = 1;
    return undefined;
}
