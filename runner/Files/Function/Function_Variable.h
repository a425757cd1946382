// Variable and struct built-ins: members by name or slot id, globals,
// member lists, statics and deep copies.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;
struct ZubObjectBase;

void F_VariableGlobalExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableGlobalGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableGlobalSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceSetPre(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceSetPost(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceGetNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceNamesCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceRemove(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceForeach(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceExistsFromHash(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceGetFromHash(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceSetFromHash(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceRemoveFromHash(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableGetHash(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableClone(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StaticGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StaticSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The bodies of variable_struct_set and variable_struct_remove for compiled
// code.
void ZubKez_variable_struct_set(CInstance* self, CInstance* other, const RValue& target, const char* name,
                                RValue* value);
void ZubKez_variable_struct_remove(CInstance* self, CInstance* other, const RValue& target, const char* name);

// The index-th object an integer target yields (self and other resolved),
// or null past the last.
ZubObjectBase* Variable_TargetObject(int target, CInstance* self, CInstance* other, int index);

// Deep copy of source into the fresh value out, at most depth levels of
// arrays and structs (methods bound inside the copy are rebound to it).
void Variable_CloneValue(RValue* out, const RValue* source, int depth);
