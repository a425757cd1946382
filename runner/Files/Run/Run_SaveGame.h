// Saved games: the whole game state written to a buffer or a save-area
// file, and loads queued until the next step applies them.
#pragma once

#include <string>

class IBuffer;

constexpr int SAVEGAME_VERSION = 854;

// The game-wide values saved ahead of the blocks, as read from a save.
struct SavedGameState {
    int version = 0;
    int gameId = 0;
    int currentRoom = 0;
    int newRoom = -1;
    int transitionKind = 0;
    int score = 0;
    bool scoreShowCaption = false;
    bool scoreShowCaptionSet = false;
    std::string scoreCaption;
    int lives = 0;
    bool livesShowCaption = false;
    std::string livesCaption;
    double health = 0.0;
    bool healthShowCaption = false;
    std::string healthCaption;
    int cursorSprite = -1;
    int cursorSubimage = 0;
    bool drawAutomatic = true;
};

// Writes the snapshot at the buffer's position; false for no buffer.
bool Command_SaveGame(IBuffer* buffer);
// Writes the snapshot to the save-area file; false, with a warning, when
// the file could not be written.
bool Command_SaveGame(const char* fileName);
// Queues a load from a script's buffer (index names it in the warning).
// Refused while a load from a file is queued.
bool Command_LoadGame(IBuffer* buffer, int index);
// Reads the file (save area first, then the bundle) and queues a load.
bool Command_LoadGame(const char* fileName);
// Applies a queued load. Every block is read before anything is applied; a
// load that fails changes nothing, says so on the debug console and
// answers false.
bool Check_LoadGameState();
// Reads the game-wide values; false for another version or a short buffer.
bool GlobalState_DeSerialise(IBuffer* buffer, SavedGameState& out);
// The version read by the last load.
int Get_SaveGameVersion();
// Forgets a queued load (engine end).
void SaveGame_ClearPending();
