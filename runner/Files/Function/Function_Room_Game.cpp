// Room and game built-ins: room changes, room order, ending, restarting,
// saving and loading the game, sleeping.
#include "Files/Function/Function_Room_Game.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_SaveGame.h"
#include "Files/Support/Support_Various.h"
#include "Platform/Console.h"
#include "Platform/Timing.h"

int g_ReturnCode = 0;

namespace {

using Args = RValue*;

constexpr uint32_t REF_ROOM = 0x1000003;

}  // namespace

void ZubKez_room_goto_previous() { Command_PreviousRoom(); }
void ZubKez_room_goto_next() { Command_NextRoom(); }
void ZubKez_room_restart() { Command_CurrentRoom(); }
void ZubKez_game_restart() { Command_RestartGame(); }

void ZubKez_game_end(int argc, RValue* args) {
    if (argc >= 1) g_ReturnCode = INT32_RValue(&args[0]);
    if (g_InEndGame) return;
    Command_EndGame();
    dbg_csol.Output("###game_end###%d\n", g_ReturnCode);
}

void F_RoomGoto(RValue&, CInstance*, CInstance*, int, Args args) {
    Command_GotoRoom(ZubGetRef(args, 0, REF_ROOM, Room_Number(), nullptr));
}
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, Args) { ZubKez_room_goto_previous(); }
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, Args) { ZubKez_room_goto_next(); }
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, Args) { ZubKez_room_restart(); }

void F_RoomPrevious(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int room = ZubGetInt32(args, 0);
    SetRef(result, REF_ROOM, Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

void F_RoomNext(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int room = ZubGetInt32(args, 0);
    SetRef(result, REF_ROOM, Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

void F_GameEnd(RValue&, CInstance*, CInstance*, int argc, Args args) { ZubKez_game_end(argc, args); }
void F_GameRestart(RValue&, CInstance*, CInstance*, int, Args) { ZubKez_game_restart(); }
void F_GameSave(RValue&, CInstance*, CInstance*, int, Args args) { Command_SaveGame(ZubGetString(args, 0)); }
void F_GameLoad(RValue&, CInstance*, CInstance*, int, Args args) { Command_LoadGame(ZubGetString(args, 0)); }
void F_GameSaveBuffer(RValue&, CInstance*, CInstance*, int, Args args) {
    Command_SaveGame(GetIBuffer(ZubGetInt32(args, 0)));
}
void F_GameLoadBuffer(RValue&, CInstance*, CInstance*, int, Args args) {
    const int index = ZubGetInt32(args, 0);
    Command_LoadGame(GetIBuffer(index), index);
}
// The folder and the launch parameters are checked by File_Execute: one
// bundle folder name holding a game, and only -key=value parameters.
void F_GameChange(RValue&, CInstance*, CInstance*, int, Args args) {
    File_Execute(nullptr, ZubGetString(args, 1), ZubGetString(args, 0));
}

void F_Sleep(RValue&, CInstance*, CInstance*, int, Args args) {
    Timing_Sleep(static_cast<int64_t>(ZubGetInt32(args, 0)) * 1000, false);
}

void F_SchedulerResolutionSet(RValue&, CInstance*, CInstance*, int, Args) {}
void F_SchedulerResolutionGet(RValue& result, CInstance*, CInstance*, int, Args) { SetReal(result, -1.0); }
