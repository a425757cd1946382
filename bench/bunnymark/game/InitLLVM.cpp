// The bunnymark's side of the link.
#include "Files/Code/Kez.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }
