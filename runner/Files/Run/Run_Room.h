// Starting, ending and switching rooms, and carrying instances between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CInstance;

// Bit of i_flags: carried into this room; its creation steps are skipped.
constexpr uint32_t INSTANCE_RESTORED = 0x100;

// Layer names of the preserved instances, parallel to persinst ("" for
// none or an automatic depth layer).
extern std::vector<std::string> persinstlayernames;
// Set when the first room has started.
extern bool g_GameStarted;

// Starts the game and enters its first room.
void StartGame(bool restart);
// Ends the last room and the game's run-time state.
void Run_EndGame();
void StartRoom(int room, bool first);
void EndRoom(bool endingGame);
void SwitchRoom(int room);

// Collects the instances that travel to the next room.
void GeneratePersistentLists(bool roomEnding);
void AddInstanceToPreserveList(CInstance* instance);
// Puts the preserved instances into the current room.
void RestorePersistentInstances();
