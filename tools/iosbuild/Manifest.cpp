#include "Manifest.h"

#include <json-c/json.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

namespace iosbuild {

namespace {

using JsonPtr = std::unique_ptr<json_object, decltype(&json_object_put)>;

constexpr std::array<std::string_view, 15> EVENT_NAMES = {
    "Create",  "Destroy",  "Alarm",      "Step",    "Collision", "Keyboard", "Mouse",    "Other",
    "Draw",    "KeyPress", "KeyRelease", "Trigger", "CleanUp",   "Gesture",  "PreCreate",
};

std::string Where(const std::string& context, const char* key) { return context + "." + key; }

json_object* Member(json_object* object, const char* key) {
    json_object* value = nullptr;
    return json_object_object_get_ex(object, key, &value) ? value : nullptr;
}

json_object* Expect(json_object* value, json_type type, const std::string& context) {
    if (!json_object_is_type(value, type))
        throw ManifestError(context + ": expected " + json_type_to_name(type));
    return value;
}

std::string Text(json_object* object, const char* key, const std::string& context, const std::string& fallback) {
    json_object* value = Member(object, key);
    if (value == nullptr || json_object_is_type(value, json_type_null)) return fallback;
    return json_object_get_string(Expect(value, json_type_string, Where(context, key)));
}

std::string RequiredText(json_object* object, const char* key, const std::string& context) {
    if (Member(object, key) == nullptr) throw ManifestError(Where(context, key) + ": missing");
    const std::string text = Text(object, key, context, "");
    if (text.empty()) throw ManifestError(Where(context, key) + ": empty");
    return text;
}

bool Flag(json_object* object, const char* key, const std::string& context, bool fallback) {
    json_object* value = Member(object, key);
    return value == nullptr ? fallback : json_object_get_boolean(Expect(value, json_type_boolean, Where(context, key)));
}

int64_t Integer(json_object* object, const char* key, const std::string& context, int64_t fallback, int64_t low,
                int64_t high) {
    json_object* value = Member(object, key);
    if (value == nullptr) return fallback;
    const int64_t number = json_object_get_int64(Expect(value, json_type_int, Where(context, key)));
    if (number < low || number > high) throw ManifestError(Where(context, key) + ": out of range");
    return number;
}

float Number(json_object* object, const char* key, const std::string& context, float fallback = 0.0f) {
    json_object* value = Member(object, key);
    if (value == nullptr) return fallback;
    if (!json_object_is_type(value, json_type_int)) Expect(value, json_type_double, Where(context, key));
    return static_cast<float>(json_object_get_double(value));
}

// Calls read(element, context) for every element of the array under key.
template <typename Read>
void EachElement(json_object* object, const char* key, const std::string& context, Read read) {
    json_object* array = Member(object, key);
    if (array == nullptr) return;
    Expect(array, json_type_array, Where(context, key));
    const size_t count = json_object_array_length(array);
    for (size_t i = 0; i < count; ++i)
        read(json_object_array_get_idx(array, i), Where(context, key) + "[" + std::to_string(i) + "]");
}

std::vector<std::string> Names(json_object* object, const char* key) {
    std::vector<std::string> names;
    EachElement(object, key, "manifest", [&](json_object* element, const std::string& context) {
        names.push_back(json_object_get_string(Expect(element, json_type_string, context)));
    });
    return names;
}

int32_t Int32(json_object* object, const char* key, const std::string& context, int32_t fallback) {
    return static_cast<int32_t>(Integer(object, key, context, fallback, INT32_MIN, INT32_MAX));
}

// A name alone, or an object with the name and an image strip.
ManifestSprite ReadSprite(json_object* element, const std::string& context, const std::string& directory) {
    ManifestSprite sprite;
    if (json_object_is_type(element, json_type_string)) {
        sprite.name = json_object_get_string(element);
        return sprite;
    }
    Expect(element, json_type_object, context);
    sprite.name = RequiredText(element, "name", context);
    sprite.index = static_cast<int32_t>(Integer(element, "index", context, -1, 0, INT32_MAX));
    sprite.width = static_cast<int32_t>(Integer(element, "width", context, 0, 0, 32767));
    sprite.height = static_cast<int32_t>(Integer(element, "height", context, 0, 0, 32767));
    const std::string image = Text(element, "image", context, "");
    if (!image.empty()) sprite.image = (std::filesystem::path(directory) / image).string();
    sprite.frames = static_cast<int32_t>(Integer(element, "frames", context, 1, 1, INT32_MAX));
    sprite.xorigin = Int32(element, "xorigin", context, 0);
    sprite.yorigin = Int32(element, "yorigin", context, 0);
    sprite.speed = Number(element, "speed", context, sprite.speed);
    return sprite;
}

int HexDigit(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "#RRGGBB" as a colour word with red in the low byte.
std::optional<uint32_t> Colour(json_object* object, const std::string& context) {
    const std::string text = Text(object, "colour", context, "");
    if (text.empty()) return std::nullopt;
    const auto bad = [&] { return ManifestError(Where(context, "colour") + ": expected #RRGGBB"); };
    if (text.size() != 7 || text[0] != '#') throw bad();
    uint32_t colour = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int high = HexDigit(text[1 + 2 * channel]), low = HexDigit(text[2 + 2 * channel]);
        if (high < 0 || low < 0) throw bad();
        colour |= static_cast<uint32_t>(high * 16 + low) << (8 * channel);
    }
    return colour;
}

ManifestInstance ReadInstance(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestInstance instance;
    instance.object = RequiredText(element, "object", context);
    instance.x = Number(element, "x", context);
    instance.y = Number(element, "y", context);
    instance.scaleX = Number(element, "scaleX", context, 1.0f);
    instance.scaleY = Number(element, "scaleY", context, 1.0f);
    instance.angle = Number(element, "angle", context);
    const float alpha = Number(element, "alpha", context, 1.0f);
    if (alpha < 0.0f || alpha > 1.0f) throw ManifestError(Where(context, "alpha") + ": out of range");
    instance.colour = Colour(element, context).value_or(0xFFFFFF) |
                      static_cast<uint32_t>(alpha * 255.0f + 0.5f) << 24;
    instance.creationCode = Text(element, "creationCode", context, "");
    instance.preCreationCode = Text(element, "preCreationCode", context, "");
    return instance;
}

ManifestView ReadView(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestView view;
    view.visible = Flag(element, "visible", context, true);
    view.x = Int32(element, "x", context, 0);
    view.y = Int32(element, "y", context, 0);
    view.width = Int32(element, "width", context, view.width);
    view.height = Int32(element, "height", context, view.height);
    view.portX = Int32(element, "portX", context, 0);
    view.portY = Int32(element, "portY", context, 0);
    view.portWidth = Int32(element, "portWidth", context, view.width);
    view.portHeight = Int32(element, "portHeight", context, view.height);
    return view;
}

LayerKind ReadLayerKind(json_object* element, const std::string& context) {
    const std::string kind = RequiredText(element, "kind", context);
    if (kind == "background") return LayerKind::Background;
    if (kind == "instances") return LayerKind::Instances;
    throw ManifestError(Where(context, "kind") + ": unknown layer kind " + kind);
}

ManifestLayer ReadLayer(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestLayer layer;
    layer.name = RequiredText(element, "name", context);
    layer.depth = Int32(element, "depth", context, 0);
    layer.kind = ReadLayerKind(element, context);
    if (layer.kind == LayerKind::Instances) {
        EachElement(element, "instances", context, [&](json_object* e, const std::string& at) {
            layer.instances.push_back(ReadInstance(e, at));
        });
        return layer;
    }
    layer.colour = Colour(element, context);
    layer.sprite = Text(element, "sprite", context, "");
    layer.htiled = Flag(element, "htiled", context, false);
    layer.vtiled = Flag(element, "vtiled", context, false);
    layer.stretch = Flag(element, "stretch", context, false);
    return layer;
}

ManifestEvent ReadEvent(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestEvent event{RequiredText(element, "event", context),
                        static_cast<int32_t>(Integer(element, "number", context, 0, 0, INT32_MAX))};
    EventType(event.event);
    return event;
}

ManifestObject ReadObject(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestObject object;
    object.name = RequiredText(element, "name", context);
    object.index = static_cast<int32_t>(Integer(element, "index", context, -1, 0, INT32_MAX));
    object.parent = Text(element, "parent", context, "");
    object.sprite = Text(element, "sprite", context, "");
    object.visible = Flag(element, "visible", context, true);
    object.solid = Flag(element, "solid", context, false);
    object.persistent = Flag(element, "persistent", context, false);
    object.depth = Int32(element, "depth", context, 0);
    EachElement(element, "events", context, [&](json_object* e, const std::string& at) {
        object.events.push_back(ReadEvent(e, at));
    });
    return object;
}

ManifestRoom ReadRoom(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestRoom room;
    room.name = RequiredText(element, "name", context);
    room.width = static_cast<uint32_t>(Integer(element, "width", context, room.width, 1, UINT32_MAX));
    room.height = static_cast<uint32_t>(Integer(element, "height", context, room.height, 1, UINT32_MAX));
    room.speed = static_cast<uint32_t>(Integer(element, "speed", context, room.speed, 1, UINT32_MAX));
    room.persistent = Flag(element, "persistent", context, false);
    room.creationCode = Text(element, "creationCode", context, "");
    room.enableViews = Flag(element, "enableViews", context, false);
    EachElement(element, "views", context, [&](json_object* e, const std::string& at) {
        room.views.push_back(ReadView(e, at));
    });
    if (room.views.size() > 8) throw ManifestError(Where(context, "views") + ": more than 8 views");
    EachElement(element, "instances", context, [&](json_object* e, const std::string& at) {
        room.instances.push_back(ReadInstance(e, at));
    });
    EachElement(element, "layers", context, [&](json_object* e, const std::string& at) {
        room.layers.push_back(ReadLayer(e, at));
    });
    return room;
}

std::vector<std::string> NamesIn(json_object* object, const char* key, const std::string& context) {
    std::vector<std::string> names;
    EachElement(object, key, context, [&](json_object* element, const std::string& at) {
        names.push_back(json_object_get_string(Expect(element, json_type_string, at)));
    });
    return names;
}

float PointValue(json_object* point, size_t i, const std::string& context) {
    json_object* value = json_object_array_get_idx(point, i);
    if (!json_object_is_type(value, json_type_int)) Expect(value, json_type_double, context);
    return static_cast<float>(json_object_get_double(value));
}

ManifestPathPoint ReadPathPoint(json_object* element, const std::string& context) {
    Expect(element, json_type_array, context);
    const size_t count = json_object_array_length(element);
    if (count != 2 && count != 3) throw ManifestError(context + ": expected [x, y] or [x, y, speed]");
    ManifestPathPoint point;
    point.x = PointValue(element, 0, context);
    point.y = PointValue(element, 1, context);
    if (count == 3) point.speed = PointValue(element, 2, context);
    return point;
}

ManifestPath ReadPath(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestPath path;
    path.name = RequiredText(element, "name", context);
    path.smooth = Flag(element, "smooth", context, false);
    path.closed = Flag(element, "closed", context, false);
    path.precision = static_cast<int32_t>(Integer(element, "precision", context, 4, 0, 8));
    EachElement(element, "points", context, [&](json_object* e, const std::string& at) {
        path.points.push_back(ReadPathPoint(e, at));
    });
    return path;
}

ManifestFont ReadFont(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestFont font;
    font.name = RequiredText(element, "name", context);
    font.index = static_cast<int32_t>(Integer(element, "index", context, -1, 0, INT32_MAX));
    font.size = static_cast<int32_t>(Integer(element, "size", context, 24, 4, 256));
    font.bold = Flag(element, "bold", context, false);
    return font;
}

ManifestTag ReadTag(json_object* element, const std::string& context) {
    Expect(element, json_type_object, context);
    ManifestTag tag;
    tag.tag = RequiredText(element, "tag", context);
    tag.objects = NamesIn(element, "objects", context);
    tag.sprites = NamesIn(element, "sprites", context);
    tag.rooms = NamesIn(element, "rooms", context);
    tag.paths = NamesIn(element, "paths", context);
    tag.scripts = NamesIn(element, "scripts", context);
    return tag;
}

void ReadGame(json_object* root, GameManifest& manifest) {
    manifest.name = Text(root, "name", "manifest", manifest.name);
    manifest.gameId = static_cast<uint32_t>(Integer(root, "gameId", "manifest", 0, 0, UINT32_MAX));
    manifest.gameSpeed = static_cast<uint32_t>(Integer(root, "gameSpeed", "manifest", 60, 1, 1000));
    manifest.windowWidth = static_cast<uint32_t>(Integer(root, "windowWidth", "manifest", 640, 1, 16384));
    manifest.windowHeight = static_cast<uint32_t>(Integer(root, "windowHeight", "manifest", 480, 1, 16384));
}

}  // namespace

namespace {

JsonPtr ParseJson(const std::string& json, const std::string& context) {
    JsonPtr root(json_tokener_parse(json.c_str()), &json_object_put);
    if (root == nullptr) throw ManifestError(context + ": not valid JSON");
    Expect(root.get(), json_type_object, context);
    return root;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ManifestError(path + ": cannot read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The asset lists of one file, appended to the manifest's.
void ReadLists(json_object* root, GameManifest& manifest, const std::string& directory) {
    const auto append = [](std::vector<std::string>& to, std::vector<std::string> more) {
        to.insert(to.end(), more.begin(), more.end());
    };
    append(manifest.scripts, Names(root, "scripts"));
    append(manifest.globalScripts, Names(root, "globalScripts"));
    append(manifest.gameEnd, Names(root, "gameEnd"));
    append(manifest.roomOrder, Names(root, "roomOrder"));
    EachElement(root, "sprites", "manifest", [&](json_object* e, const std::string& at) {
        manifest.sprites.push_back(ReadSprite(e, at, directory));
    });
    EachElement(root, "objects", "manifest", [&](json_object* e, const std::string& at) {
        manifest.objects.push_back(ReadObject(e, at));
    });
    EachElement(root, "rooms", "manifest", [&](json_object* e, const std::string& at) {
        manifest.rooms.push_back(ReadRoom(e, at));
    });
    EachElement(root, "standardLayers", "manifest", [&](json_object* e, const std::string& at) {
        manifest.standardLayers.push_back(ReadLayer(e, at));
    });
    EachElement(root, "paths", "manifest", [&](json_object* e, const std::string& at) {
        manifest.paths.push_back(ReadPath(e, at));
    });
    EachElement(root, "fonts", "manifest", [&](json_object* e, const std::string& at) {
        manifest.fonts.push_back(ReadFont(e, at));
    });
    EachElement(root, "tags", "manifest", [&](json_object* e, const std::string& at) {
        manifest.tags.push_back(ReadTag(e, at));
    });
}

// Stated indices keep their slot; the rest follow the highest, in order.
template <typename T>
std::vector<int32_t> Slots(const std::vector<T>& assets, const char* kind) {
    std::vector<int32_t> slots;
    std::map<int32_t, std::string> taken;
    int32_t next = 0;
    for (const T& asset : assets) {
        if (asset.index < 0) continue;
        if (!taken.emplace(asset.index, asset.name).second)
            throw ManifestError(std::string(kind) + " " + asset.name + " and " + taken[asset.index] +
                                " state the same index " + std::to_string(asset.index));
        next = std::max(next, asset.index + 1);
    }
    for (const T& asset : assets) slots.push_back(asset.index >= 0 ? asset.index : next++);
    return slots;
}

}  // namespace

std::vector<int32_t> ObjectSlots(const GameManifest& manifest) { return Slots(manifest.objects, "objects"); }

std::vector<int32_t> SpriteSlots(const GameManifest& manifest) { return Slots(manifest.sprites, "sprites"); }

std::vector<int32_t> FontSlots(const GameManifest& manifest) { return Slots(manifest.fonts, "fonts"); }

GameManifest ParseManifest(const std::string& json, const std::string& directory) {
    JsonPtr root = ParseJson(json, "manifest");
    GameManifest manifest;
    ReadGame(root.get(), manifest);
    ReadLists(root.get(), manifest, directory);
    for (const std::string& name : Names(root.get(), "include")) {
        const std::string path = (std::filesystem::path(directory) / name).string();
        JsonPtr included = ParseJson(ReadText(path), path);
        try {
            ReadLists(included.get(), manifest, directory);
        } catch (const ManifestError& error) {
            throw ManifestError(path + ": " + error.what());
        }
    }
    return manifest;
}

GameManifest LoadManifest(const std::string& path) {
    const std::string text = ReadText(path);
    try {
        return ParseManifest(text, std::filesystem::path(path).parent_path().string());
    } catch (const ManifestError& error) {
        throw ManifestError(path + ": " + error.what());
    }
}

CodeList::CodeList(std::vector<std::string> names) : m_names(std::move(names)) {
    for (size_t i = 0; i < m_names.size(); ++i) m_index.emplace(m_names[i], static_cast<int32_t>(i));
}

CodeList CodeList::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ManifestError(path + ": cannot read");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return CodeList(std::move(names));
}

int32_t CodeList::IndexOf(const std::string& name) const {
    const auto found = m_index.find(name);
    if (found == m_index.end()) throw ManifestError("the code list has no " + name);
    return found->second;
}

std::string ScriptCodeName(const std::string& script) { return "kez_Script_" + script; }

std::string GlobalScriptCodeName(const std::string& file) { return "kez_GlobalScript_" + file; }

std::string ConstructorMarkName(const std::string& script) { return "kez_Constructor_" + script; }

std::string EventCodeName(const std::string& object, const ManifestEvent& event) {
    return "kez_Object_" + object + "_" + event.event + "_" + std::to_string(event.number);
}

int32_t EventType(const std::string& event) {
    for (size_t i = 0; i < EVENT_NAMES.size(); ++i)
        if (EVENT_NAMES[i] == event) return static_cast<int32_t>(i);
    throw ManifestError("unknown event " + event);
}

}  // namespace iosbuild
