// The game-data loader from memory: both passes over one file.
#include "Files/Code/Code_Link.h"
#include "Files/Code/Kez.h"
#include "Files/Run/Run_Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Runner_Main.h"
#include "../FuzzTarget.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fVerboseOutput = false;
    return 0;
}

namespace {

void Load(const uint8_t* data, size_t size) {
    GuardedBytes file(data, size);
    g_pLLVMVars = nullptr;
    FINALIZE_Runner_Form();
    if (GetResolution(file.Data(), file.Size())) LoadGameData(file.Data(), file.Size());
    FINALIZE_Runner_Form();
    Wad_SetBounds(nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunReportingErrors(Load, data, size);
    return 0;
}
