// Constructors and statics: `new`, the static struct of every function and
// the entry points compiled constructors call to chain them.
#pragma once

#include "Files/Base/CHashMap.h"
#include "Files/Code/RValue.h"

struct CInstance;
struct CScript;

// Static structs by function index (less 100000), null included.
extern CHashMap<int, CInstance*, 3>* g_pHashStaticObjs;

// A new static struct: a standard struct named after the function, never
// collected.
ZubObjectBase* Code_CreateStatic(const char* name);
// The script's static struct, shared with its bytecode code record; made on
// first use.
ZubObjectBase* Script_GetStatic(CScript* script);

// "@@NewKezObject@@" (constructor, arguments...): a new struct made by the
// constructor.
void F_JSNewKezObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Links self to its static struct; outside `new` the direct call is
// reported first.
void ZubKez_SetStaticObject(CInstance* self, ZubObjectBase* staticObject);
// Lets the parent constructor a constructor runs link its statics.
void ZubKez_PrepareInheritanceCall();
// Chains the static structs: static's prototype is the parent's, self's is
// static.
void ZubKez_CopyStatic(CInstance* self, ZubObjectBase* staticObject, ZubObjectBase* parentStatic);
// The first name given to the object stays.
void ZubKez_SetObjectConstructorName(ZubObjectBase* object, const char* name);
// The object's prototype.
ZubObjectBase* ZubKez_GetStaticObject(ZubObjectBase* object);
// The static struct of function index; null below 100000 or when there is
// no such function.
ZubObjectBase* ZubKez_GetStaticObject(int index);

// Forgets the cache (the scripts it was made from are gone).
void Static_Forget();
