// Instance activation and deactivation built-ins, with their fast paths.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Run/Run_Handle_Collision.h"

void ZubKez_instance_activate_object(CInstance* self, CInstance* other, int32_t selector, CollisionDomain domain);
// Whether a live instance of the object (or a descendant) waits in this
// step's activation set.
bool ZubKez_instance_waiting_for_activation(int32_t object);

#define ACTIVATION_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
ACTIVATION_BUILTIN(F_InstanceDeactivateAll);
ACTIVATION_BUILTIN(F_InstanceDeactivateObject);
ACTIVATION_BUILTIN(F_InstanceDeactivateRegion);
ACTIVATION_BUILTIN(F_InstanceActivateAll);
ACTIVATION_BUILTIN(F_InstanceActivateObject);
ACTIVATION_BUILTIN(F_InstanceActivateRegion);
#undef ACTIVATION_BUILTIN
