// Variable access by slot id and target: members of structs, instances and
// the global object, and the built-in variables of instances.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Targets.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"

struct CInstance;
struct tagIConsole;

// Set when a read found no instance for its target.
extern bool g_fInstanceNotFound;
// Managed objects of the rollback layer: while the guard is above 0 their
// variables are read-only, for the reason in g_managedObjectGuardError.
extern bool g_enableManagedObjects;
extern int32_t g_nManagedObjectGuard;
extern const char* g_managedObjectGuardError;

// Built-ins of one object (ids up to 9999). The out value starts unset. On
// an object that is no instance, an instance built-in id is an ordinary
// member.
bool Variable_GetBuiltIn_Direct(ZubObjectBase* object, int id, int arrayIndex, RValue* out);
bool Variable_SetBuiltIn_Direct(ZubObjectBase* object, int id, int arrayIndex, RValue* value);

// A member of one object (through its prototypes), or an instance built-in
// of an instance. With prepareArray a missing member is made an empty array
// and the read refers to its element.
bool Variable_GetValue_Direct(ZubObjectBase* object, int slot, int arrayIndex, RValue* out, bool prepareArray = false,
                              bool extension = false);
bool Variable_SetValue_Direct(ZubObjectBase* object, int slot, int arrayIndex, RValue* value);

// By target, for compiled code. A target value of kind object is used
// directly; other kinds are read as an integer target.
bool ZubKez_Variable_GetValue(const RValue& target, int slot, int arrayIndex, RValue* out,
                              bool prepareArray = false, bool extension = false);
bool ZubKez_Variable_GetValue(int target, int slot, int arrayIndex, RValue* out, bool prepareArray = false,
                              bool extension = false);
// Members only, no reports; true unless the target is an unsupported one.
bool ZubKez_Variable_SetValue(const RValue& target, int slot, int arrayIndex, RValue* value);
bool ZubKez_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value);
// Built-ins included; a target without instances is reported.
bool Variable_SetValue(const RValue& target, int slot, int arrayIndex, RValue* value);
bool Variable_SetValue(int target, int slot, int arrayIndex, RValue* value);
// Reads with failures reported; self (-1) and other (-2) are resolved.
bool ZubKez_ErrCheck_Variable_GetValue(const RValue& target, int slot, int arrayIndex, RValue* out, CInstance* self,
                                       CInstance* other);
bool ZubKez_ErrCheck_Variable_GetValue(int target, int slot, int arrayIndex, RValue* out);

// Unchecked, for the interpreter and the debugger: failures only set
// g_fInstanceNotFound.
bool Variable_GetValue(int target, int slot, int arrayIndex, RValue* out, bool prepareArray = false,
                       bool extension = false);
bool Variable_GetValue_OBJTYPE(int objectIndex, int slot, int arrayIndex, RValue* out, bool prepareArray = false,
                               bool extension = false);
// Display name of the object a target names, for messages.
const char* Variable_GetObjectName(CInstance* self, CInstance* other, int target, int slot);

// Prints a value to a debug console.
void OutputValue(tagIConsole* console, const RValue* value);
