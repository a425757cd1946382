// Saved games: a snapshot loaded from a buffer into a small running game
// (two rooms, three globals). FUZZ_WRITE_SEED=<file> writes a snapshot of
// that game as a seed instead of fuzzing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Global.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Kez.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_SaveGame.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "../FuzzTarget.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace {

void StartGame() {
    INITIALIZE_Variable_BuiltIn();
    Code_Variable_Init(0, 8, 0);
    Code_Variable_CreateGlobal(0);
    g_nGlobalVariables = 3;
    Variable_Global_Init();
    INITIALIZE_Run_Global();
    Room_Init();
    Room_Add();
    Room_Add();
    Run_Room_List = {new CRoom(), nullptr};
    Current_Room = 0;
    New_Room = -1;
    Run_Room_Set(Run_Room_List[0]);
}

void WriteSeed(const char* path) {
    Buffer_Standard save(64, buffer_grow, 1);
    Score = 42;
    if (!Command_SaveGame(&save)) return;
    FILE* file = fopen(path, "wb");
    if (file == nullptr) return;
    fwrite(save.m_pData, 1, size_t(save.m_UsedSize), file);
    fclose(file);
}

void Load(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 24)) return;
    Buffer_Standard buffer(int(size), buffer_fixed, 1);
    memcpy(buffer.m_pData, data, size);
    if (Command_LoadGame(&buffer, 0)) Check_LoadGameState();
    SaveGame_ClearPending();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fVerboseOutput = false;
    StartGame();
    if (const char* seed = getenv("FUZZ_WRITE_SEED")) {
        WriteSeed(seed);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunReportingErrors(Load, data, size);
    return 0;
}
