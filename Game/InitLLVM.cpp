// The game's side of the link: hands the runner the code table and the
// variable and callable links of every compiled function in Game/.
#include "Files/Code/Kez.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }
