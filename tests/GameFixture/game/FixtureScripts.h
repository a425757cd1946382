// The fixture game's scripts other files call.
#pragma once

#include "Files/Code/Kez.h"

KEZ_DECL_SCRIPT(scr_fixture_add);
KEZ_DECL_SCRIPT(scr_fixture_twice);
