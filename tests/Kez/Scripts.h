// The test scripts other files call directly.
#pragma once

#include "Files/Code/Kez.h"

KEZ_DECL_SCRIPT(scr_apply_damage);
KEZ_DECL_SCRIPT(scr_heal_all);
KEZ_DECL_SCRIPT(scr_guarded_descent);
KEZ_DECL_SCRIPT(scr_descend);
KEZ_DECL_SCRIPT(scr_name_length);
KEZ_DECL_SCRIPT(scr_double);
KEZ_DECL_SCRIPT(scr_call_double_by_index);
KEZ_DECL_SCRIPT(scr_warn);
KEZ_DECL_SCRIPT(scr_card_cost);
KEZ_DECL_SCRIPT(scr_make_card);
