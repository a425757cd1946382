// Boots a compiled game from its data file inside the test process and plays
// it the way a player does: input goes through the engine's input tables,
// frames run through the frame loop on a stepped clock, and state is read
// by name. One game per process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Kez.h"

struct CInstance;

namespace harness {

struct BootOptions {
    std::string game;         // the data file
    uint32_t seed = 1;        // random state and clock epoch
    int width = 1280;         // offscreen back buffer
    int height = 720;
    int maxBootFrames = 600;  // frames Boot may run before the first room
};

class Game {
public:
    // Starts the engine on the file and runs it to its first room. Fails the
    // calling test (and answers null) when the game does not load.
    static Game* Boot(const BootOptions& options);
    static Game* Current();

    // Frames at the room speed on the stepped clock; false once the game
    // has ended.
    bool Frames(int count = 1);
    // Frames until the predicate holds (checked before each frame); false
    // when it still fails after maxFrames or the game ended.
    bool Until(const std::function<bool()>& predicate, int maxFrames);

    // A key (engine key code) down for one frame, then up for one frame.
    void Press(int key);
    void KeyDown(int key);
    void KeyUp(int key);
    // Moves the pointer (window coordinates) and clicks a mouse button
    // (1 left, 2 right, 3 middle): down for one frame, up for one frame.
    void Click(int x, int y, int button = 1);
    void MoveMouse(int x, int y);
    // Gamepad 0, a virtual SDL game controller plugged in on first use:
    // buttons by engine constant (gp_face1 ...), axes (gp_axislh ...) from
    // -1 to 1. Pad presses for one frame and releases for one frame.
    void Pad(int button);
    void PadDown(int button);
    void PadUp(int button);
    void PadAxis(int axis, float value);

    // A global variable, undefined when the game has none of the name.
    kez::Value Global(const char* name) const;
    // Live instances of an object and its children, in creation order.
    std::vector<CInstance*> Instances(const char* objectName) const;
    // A member of an instance, undefined when it has none.
    kez::Value Var(CInstance* instance, const char* name) const;
    // The room now running and its name.
    int Room() const;
    std::string RoomName() const;
    bool Running() const { return m_running; }

    // Everything the consoles printed since the last call.
    std::string TakeConsole();
    // The application surface as a PNG; false when it cannot be read.
    bool Screenshot(const std::string& path) const;

private:
    Game() = default;
    bool Start(const BootOptions& options);

    bool m_running = false;
};

}  // namespace harness
