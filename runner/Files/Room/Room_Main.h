// The current room and room changes.
#pragma once

// The pending room change; -1 for none, -400 ends the game.
extern int New_Room;
