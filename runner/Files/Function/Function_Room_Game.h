// Room and game built-ins, with their fast paths.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

// The exit status the game ends with.
extern int g_ReturnCode;

void ZubKez_room_goto_previous();
void ZubKez_room_goto_next();
void ZubKez_room_restart();
void ZubKez_game_restart();
// Stores the return code (first argument); runs the end only once.
void ZubKez_game_end(int argc, RValue* args);

#define ROOM_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
ROOM_BUILTIN(F_RoomGoto);
ROOM_BUILTIN(F_RoomGotoPrevious);
ROOM_BUILTIN(F_RoomGotoNext);
ROOM_BUILTIN(F_RoomPrevious);
ROOM_BUILTIN(F_RoomNext);
ROOM_BUILTIN(F_RoomRestart);
ROOM_BUILTIN(F_GameEnd);
ROOM_BUILTIN(F_GameRestart);
ROOM_BUILTIN(F_GameLoad);
ROOM_BUILTIN(F_GameSave);
ROOM_BUILTIN(F_GameSaveBuffer);
ROOM_BUILTIN(F_GameLoadBuffer);
ROOM_BUILTIN(F_GameChange);
ROOM_BUILTIN(F_Sleep);
ROOM_BUILTIN(F_SchedulerResolutionSet);
ROOM_BUILTIN(F_SchedulerResolutionGet);
#undef ROOM_BUILTIN
