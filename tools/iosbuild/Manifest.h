// A game's manifest (JSON): its scripts, objects, rooms and sprites, and the
// code list the build makes from the compiled game (one compiled function
// name a line, in code-table order).
//
//   {
//     "name": "Molvane", "gameId": 1, "gameSpeed": 60,
//     "windowWidth": 1280, "windowHeight": 720,
//     "scripts":       ["scr_start"],              kez_Script_scr_start
//     "globalScripts": ["startup"],                kez_GlobalScript_startup
//     "gameEnd":       ["kez_Script_scr_quit"],    compiled names
//     "sprites":       ["spr_logo"],
//     "objects": [{"name": "obj_menu", "parent": "obj_base", "sprite": "spr_logo",
//                  "visible": true, "solid": false, "persistent": false, "depth": 0,
//                  "events": [{"event": "Step", "number": 0}]}],   kez_Object_obj_menu_Step_0
//     "rooms": [{"name": "rm_init", "width": 1280, "height": 720, "speed": 60,
//                "instances": [{"object": "obj_menu", "x": 0, "y": 0}]}]
//   }
//
// Asset indices are positions in their list; the room order is the list of
// rooms. Names of assets are checked when the game is built.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace iosbuild {

// A manifest or code list that cannot be used; what() says why.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ManifestEvent {
    std::string event;  // event type name: "Create", "Step", ...
    int32_t number = 0;
};

struct ManifestObject {
    std::string name;
    std::string parent;  // "" for none
    std::string sprite;  // "" for none
    bool visible = true;
    bool solid = false;
    bool persistent = false;
    int32_t depth = 0;
    std::vector<ManifestEvent> events;
};

struct ManifestInstance {
    std::string object;
    float x = 0.0f, y = 0.0f;
};

struct ManifestRoom {
    std::string name;
    uint32_t width = 640, height = 480, speed = 60;
    bool persistent = false;
    std::vector<ManifestInstance> instances;
};

struct GameManifest {
    std::string name = "Game";
    uint32_t gameId = 0;
    uint32_t gameSpeed = 60;
    uint32_t windowWidth = 640, windowHeight = 480;
    std::vector<std::string> scripts;
    std::vector<std::string> globalScripts;
    std::vector<std::string> gameEnd;
    std::vector<std::string> sprites;
    std::vector<ManifestObject> objects;
    std::vector<ManifestRoom> rooms;
};

// Reads a manifest from JSON text or a file. Throws ManifestError.
GameManifest ParseManifest(const std::string& json);
GameManifest LoadManifest(const std::string& path);

// Compiled function names by code index.
class CodeList {
public:
    CodeList() = default;
    explicit CodeList(std::vector<std::string> names);
    // One name a line. Throws ManifestError when the file cannot be read.
    static CodeList Load(const std::string& path);

    // The code index of the name. Throws ManifestError when the list lacks it.
    int32_t IndexOf(const std::string& name) const;
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
    std::map<std::string, int32_t, std::less<>> m_index;
};

// The compiled names of a script, a script file's body and an object event.
std::string ScriptCodeName(const std::string& script);
std::string GlobalScriptCodeName(const std::string& file);
std::string EventCodeName(const std::string& object, const ManifestEvent& event);

// The event type of an event name ("Create" 0 ... "PreCreate" 14). Throws
// ManifestError for an unknown name.
int32_t EventType(const std::string& event);

}  // namespace iosbuild
