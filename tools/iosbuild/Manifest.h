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
//     "sprites":       ["spr_empty", {"name": "spr_logo", "image": "sprites/logo.png", "frames": 4,
//                                       "xorigin": 8, "yorigin": 8, "speed": 15}],
//     "objects": [{"name": "obj_menu", "parent": "obj_base", "sprite": "spr_logo",
//                  "visible": true, "solid": false, "persistent": false, "depth": 0,
//                  "events": [{"event": "Step", "number": 0}]}],   kez_Object_obj_menu_Step_0
//     "rooms": [{"name": "rm_init", "width": 1280, "height": 720, "speed": 60,
//                "creationCode": "kez_Script_scr_room_start", "enableViews": true,
//                "views": [{"x": 0, "y": 0, "width": 1280, "height": 720, "portX": 0, "portY": 0,
//                           "portWidth": 1280, "portHeight": 720, "visible": true}],
//                "instances": [{"object": "obj_menu", "x": 0, "y": 0, "scaleX": 1, "scaleY": 1,
//                               "angle": 0, "colour": "#FFFFFF", "alpha": 1,
//                               "creationCode": "kez_Script_scr_made", "preCreationCode": ""}],
//                "layers": [{"name": "Background", "depth": 100, "kind": "background",
//                            "colour": "#102030", "sprite": "spr_logo",
//                            "htiled": true, "vtiled": true, "stretch": false},
//                           {"name": "Instances", "depth": 0, "kind": "instances",
//                            "instances": [{"object": "obj_menu", "x": 0, "y": 0}]}]}]
//   }
//
//     "paths": [{"name": "pth_a", "smooth": false, "closed": false, "precision": 4,
//                "points": [[0, 0], [100, 0, 50]]}],          x, y and an optional speed (100)
//     "fonts": [{"name": "fnt_text", "index": 0, "size": 24, "bold": false}],
//     "tags": [{"tag": "card", "objects": ["obj_menu"], "sprites": [], "rooms": [],
//               "paths": [], "scripts": ["scr_start"]}],
//
//     "include": ["objects.json"],                lists of other files joined to these
//     "roomOrder": ["rm_init"],                   the rest of the rooms follow in list order
//     "standardLayers": [...],                    layers every room holds
//
// Objects and sprites may state their "index"; the others take the free
// slots after the highest stated one, in list order; slots nobody takes stay
// empty. A sprite with "width" and "height" but no image is a placeholder:
// its image is <placeholder folder>/<name>.png when that exists, else it has
// the size and no frames.
//
// Other asset indices are positions in their list; the room order is the list of
// rooms. Names of assets are checked when the game is built.
//
// A sprite given by name only is empty. A sprite with an image is a PNG file
// (its path relative to the manifest) holding its frames side by side, the
// frame width being the image width divided by "frames"; "speed" is in frames
// per second. Room "instances" outside any layer stand on a layer of their
// object's depth. A background layer without "colour" is white when it has a
// sprite (no tint) and black when it has none.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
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
    int32_t index = -1;  // -1: the next free slot after the stated ones
    std::string parent;  // "" for none
    std::string sprite;  // "" for none
    bool visible = true;
    bool solid = false;
    bool persistent = false;
    int32_t depth = 0;
    std::vector<ManifestEvent> events;
};

struct ManifestSprite {
    std::string name;
    int32_t index = -1;  // -1: the next free slot after the stated ones
    // A placeholder's size: its image comes from the placeholder folder.
    int32_t width = 0, height = 0;
    std::string image;  // path of the PNG file, "" for an empty sprite
    int32_t frames = 1;
    int32_t xorigin = 0, yorigin = 0;
    float speed = 30.0f;
};

struct ManifestInstance {
    std::string object;
    float x = 0.0f, y = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f, angle = 0.0f;
    uint32_t colour = 0xFFFFFFFF;      // alpha x 255 in the top byte, then 0xBBGGRR
    std::string creationCode;          // compiled names from the code list, "" for none
    std::string preCreationCode;
};

struct ManifestView {
    bool visible = true;
    int32_t x = 0, y = 0, width = 640, height = 480;          // the view of the room
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;  // where it is shown
};

enum class LayerKind { Background, Instances };

struct ManifestLayer {
    std::string name;
    int32_t depth = 0;
    LayerKind kind = LayerKind::Instances;
    // Background layers.
    std::optional<uint32_t> colour;  // 0xBBGGRR, as "#RRGGBB" in the manifest
    std::string sprite;              // "" for none
    bool htiled = false, vtiled = false, stretch = false;
    // Instance layers.
    std::vector<ManifestInstance> instances;
};

struct ManifestRoom {
    std::string name;
    uint32_t width = 640, height = 480, speed = 60;
    bool persistent = false;
    std::string creationCode;  // a compiled name from the code list, "" for none
    bool enableViews = false;
    std::vector<ManifestView> views;  // at most 8
    std::vector<ManifestInstance> instances;
    std::vector<ManifestLayer> layers;
};

// A font drawn from DejaVu Sans at a pixel size; its glyph sheet comes from
// the placeholder folder (<name>.png and <name>.glyphs).
struct ManifestFont {
    std::string name;
    int32_t index = -1;  // -1: the next free slot after the stated ones
    int32_t size = 24;
    bool bold = false;
};

struct ManifestPathPoint {
    float x = 0.0f, y = 0.0f, speed = 100.0f;
};

struct ManifestPath {
    std::string name;
    bool smooth = false;
    bool closed = false;
    int32_t precision = 4;
    std::vector<ManifestPathPoint> points;
};

// A tag and the assets carrying it, by kind.
struct ManifestTag {
    std::string tag;
    std::vector<std::string> objects, sprites, rooms, paths, scripts;
};

struct GameManifest {
    std::string name = "Game";
    uint32_t gameId = 0;
    uint32_t gameSpeed = 60;
    uint32_t windowWidth = 640, windowHeight = 480;
    std::vector<std::string> scripts;
    std::vector<std::string> globalScripts;
    std::vector<std::string> gameEnd;
    std::vector<ManifestSprite> sprites;
    std::vector<ManifestObject> objects;
    std::vector<ManifestRoom> rooms;
    std::vector<ManifestPath> paths;
    std::vector<ManifestFont> fonts;
    std::vector<ManifestTag> tags;
    std::vector<std::string> roomOrder;        // room names; empty: the list of rooms
    std::vector<ManifestLayer> standardLayers;  // added to every room that lacks them
    std::string placeholderDirectory;           // where placeholder images are read
};

// Reads a manifest from JSON text or a file. Image paths are taken relative
// to the directory (to the file's directory for LoadManifest). Throws
// ManifestError.
GameManifest ParseManifest(const std::string& json, const std::string& directory = "");
GameManifest LoadManifest(const std::string& path);

// Slot of each object or sprite by its index rule; -1 for none.
std::vector<int32_t> ObjectSlots(const GameManifest& manifest);
std::vector<int32_t> SpriteSlots(const GameManifest& manifest);
std::vector<int32_t> FontSlots(const GameManifest& manifest);

// Compiled function names by code index.
class CodeList {
public:
    CodeList() = default;
    explicit CodeList(std::vector<std::string> names);
    // One name a line. Throws ManifestError when the file cannot be read.
    static CodeList Load(const std::string& path);

    // The code index of the name. Throws ManifestError when the list lacks it.
    int32_t IndexOf(const std::string& name) const;
    bool Contains(const std::string& name) const { return m_index.contains(name); }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
    std::map<std::string, int32_t, std::less<>> m_index;
};

// The compiled names of a script, a script file's body and an object event.
std::string ScriptCodeName(const std::string& script);
std::string GlobalScriptCodeName(const std::string& file);
std::string EventCodeName(const std::string& object, const ManifestEvent& event);
// The code-list marker of a constructor script (KEZ_CONSTRUCTOR).
std::string ConstructorMarkName(const std::string& script);

// The event type of an event name ("Create" 0 ... "PreCreate" 14). Throws
// ManifestError for an unknown name.
int32_t EventType(const std::string& event);

}  // namespace iosbuild
