#include "Files/Code/VM_GC.h"

CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

int g_NewObjGCgen = 0;
int g_MaxGen = 5;
int g_IgnoreGen = 1;
int g_objectstouched = 0;
int g_disposeSlotID = -1;

void AddGCRefObj(ZubObjectBase*, bool, ZubObjectBase*, bool) {}

void AddGCRefRValue(RValue*, ZubObjectBase*) {}
