#include "ManifestGame.h"

#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "EventWriter.h"
#include "HeaderWriter.h"
#include "LanguageWriter.h"
#include "OptionWriter.h"
#include "RoomWriter.h"

namespace iosbuild {

namespace {

constexpr int32_t FIRST_INSTANCE_ID = 100001;
constexpr uint32_t NO_SPRITE = 0xFFFFFFFF;
constexpr float DEFAULT_DENSITY = 0.5f, DEFAULT_RESTITUTION = 0.1f, DEFAULT_DAMPING = 0.1f, DEFAULT_FRICTION = 0.2f;

// Name -> position in a list of assets.
template <typename T, typename Name>
std::map<std::string, int32_t> IndexByName(const std::vector<T>& assets, Name name, const char* kind) {
    std::map<std::string, int32_t> index;
    for (size_t i = 0; i < assets.size(); ++i)
        if (!index.emplace(name(assets[i]), static_cast<int32_t>(i)).second)
            throw ManifestError(std::string("two ") + kind + " are named " + name(assets[i]));
    return index;
}

int32_t Find(const std::map<std::string, int32_t>& index, const std::string& name, const char* kind) {
    const auto found = index.find(name);
    if (found == index.end()) throw ManifestError(std::string("no ") + kind + " is named " + name);
    return found->second;
}

struct Indices {
    std::map<std::string, int32_t> objects, sprites;

    explicit Indices(const GameManifest& m)
        : objects(IndexByName(m.objects, [](const ManifestObject& o) { return o.name; }, "objects")),
          sprites(IndexByName(m.sprites, [](const std::string& s) { return s; }, "sprites")) {}

    int32_t Object(const std::string& name) const { return name.empty() ? -1 : Find(objects, name, "object"); }
    int32_t Sprite(const std::string& name) const { return name.empty() ? -1 : Find(sprites, name, "sprite"); }
};

int32_t InstanceCount(const GameManifest& manifest) {
    size_t count = 0;
    for (const ManifestRoom& room : manifest.rooms) count += room.instances.size();
    return static_cast<int32_t>(count);
}

// The header of the current format: window, ids, every room in manifest
// order as the room order, and the game speed.
IosHeader Header(const GameManifest& manifest) {
    IosHeader header;
    header.debugOff = 1;
    header.version = GAME_FORMAT_VERSION;
    header.fileName = header.project = header.displayName = manifest.name;
    header.config = "Default";
    header.lastInstanceId = static_cast<uint32_t>(FIRST_INSTANCE_ID - 1 + InstanceCount(manifest));
    header.gameId = manifest.gameId;
    header.width = manifest.windowWidth;
    header.height = manifest.windowHeight;
    for (size_t room = 0; room < manifest.rooms.size(); ++room) header.roomOrder.push_back(static_cast<int32_t>(room));
    header.gameSpeed = static_cast<float>(manifest.gameSpeed);
    return header;
}

// SCPT: the scripts, then the script files (named after the file).
void WriteScripts(IosWriter& writer, const GameManifest& manifest, const CodeList& code) {
    std::vector<std::pair<std::string, int32_t>> records;
    for (const std::string& script : manifest.scripts)
        records.emplace_back(ScriptCodeName(script), code.IndexOf(ScriptCodeName(script)));
    for (const std::string& file : manifest.globalScripts)
        records.emplace_back(file, code.IndexOf(GlobalScriptCodeName(file)));
    writer.BeginChunk("SCPT");
    writer.U32(static_cast<uint32_t>(records.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < records.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < records.size(); ++i) {
        writer.Patch(slots[i], writer.String(records[i].first));
        writer.I32(records[i].second);
    }
    writer.EndChunk();
}

// GLOB and HXEN: a count and code indices.
void WriteCodeIndices(IosWriter& writer, const char* tag, const std::vector<int32_t>& indices) {
    writer.BeginChunk(tag);
    writer.U32(static_cast<uint32_t>(indices.size()));
    for (int32_t index : indices) writer.I32(index);
    writer.EndChunk();
}

std::vector<int32_t> GlobalScriptIndices(const GameManifest& manifest, const CodeList& code) {
    std::vector<int32_t> indices;
    for (const std::string& file : manifest.globalScripts) indices.push_back(code.IndexOf(GlobalScriptCodeName(file)));
    return indices;
}

std::vector<int32_t> GameEndIndices(const GameManifest& manifest, const CodeList& code) {
    std::vector<int32_t> indices;
    for (const std::string& name : manifest.gameEnd) indices.push_back(code.IndexOf(name));
    return indices;
}

// The fixed part of an object record (with physics fields), then its events.
uint32_t WriteObject(IosWriter& writer, const ManifestObject& object, const Indices& indices, const CodeList& code) {
    const uint32_t record = writer.String(object.name);
    const int32_t sprite = indices.Sprite(object.sprite);
    writer.U32(sprite < 0 ? NO_SPRITE : static_cast<uint32_t>(sprite));
    writer.U32(object.visible ? 1 : 0);
    writer.U32(0);  // managed
    writer.U32(object.solid ? 1 : 0);
    writer.I32(object.depth);
    writer.U32(object.persistent ? 1 : 0);
    writer.I32(indices.Object(object.parent));
    writer.I32(-1);  // collision mask: the sprite
    writer.U32(0);   // physics object
    writer.U32(0);   // sensor
    writer.I32(1);   // box shape
    writer.F32(DEFAULT_DENSITY);
    writer.F32(DEFAULT_RESTITUTION);
    writer.I32(0);   // group
    writer.F32(DEFAULT_DAMPING);
    writer.F32(DEFAULT_DAMPING);
    writer.I32(0);   // shape points
    writer.F32(DEFAULT_FRICTION);
    writer.U32(1);   // awake
    writer.U32(0);   // kinematic
    std::vector<IosEvent> events;
    for (const ManifestEvent& event : object.events)
        events.push_back({EventType(event.event), event.number, code.IndexOf(EventCodeName(object.name, event))});
    WriteObjectEvents(writer, events);
    return record;
}

void WriteObjects(IosWriter& writer, const GameManifest& manifest, const Indices& indices, const CodeList& code) {
    writer.BeginChunk("OBJT");
    writer.U32(static_cast<uint32_t>(manifest.objects.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < manifest.objects.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < manifest.objects.size(); ++i)
        writer.Patch(slots[i], WriteObject(writer, manifest.objects[i], indices, code));
    writer.EndChunk();
}

std::vector<std::optional<IosRoom>> Rooms(const GameManifest& manifest, const Indices& indices) {
    std::vector<std::optional<IosRoom>> rooms;
    int32_t nextId = FIRST_INSTANCE_ID;
    for (const ManifestRoom& source : manifest.rooms) {
        IosRoom room;
        room.name = source.name;
        room.width = source.width;
        room.height = source.height;
        room.speed = source.speed;
        room.persistent = source.persistent;
        for (const ManifestInstance& instance : source.instances) {
            IosRoomInstance written;
            written.x = instance.x;
            written.y = instance.y;
            written.object = indices.Object(instance.object);
            written.id = nextId++;
            room.instances.push_back(written);
            room.creationOrder.push_back(written.id);
        }
        rooms.emplace_back(std::move(room));
    }
    return rooms;
}

// Every object event of the code must be bound to an object, or it would
// never run.
void CheckEventsBound(const GameManifest& manifest, const CodeList& code) {
    std::set<std::string> bound;
    for (const ManifestObject& object : manifest.objects)
        for (const ManifestEvent& event : object.events) bound.insert(EventCodeName(object.name, event));
    for (const std::string& name : code.Names())
        if (name.starts_with("kez_Object_") && !bound.contains(name))
            throw ManifestError("no object of the manifest has the event " + name);
}

bool IsIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

void AddConstant(std::string& header, std::set<std::string>& seen, const std::string& name, size_t index) {
    if (!IsIdentifier(name)) throw ManifestError("asset name is not an identifier: " + name);
    if (!seen.insert(name).second) throw ManifestError("two assets are named " + name);
    header += "inline constexpr int " + name + " = " + std::to_string(index) + ";\n";
}

}  // namespace

std::vector<uint8_t> BuildGame(const GameManifest& manifest, const CodeList& code) {
    const Indices indices(manifest);
    IndexByName(manifest.rooms, [](const ManifestRoom& r) { return r.name; }, "rooms");
    IosWriter writer;
    WriteHeader(writer, Header(manifest));
    WriteOptions(writer, IosOptions{});
    WriteLanguages(writer, IosLanguageTable{});
    WriteScripts(writer, manifest, code);
    WriteCodeIndices(writer, "GLOB", GlobalScriptIndices(manifest, code));
    WriteCodeIndices(writer, "HXEN", GameEndIndices(manifest, code));
    WriteObjects(writer, manifest, indices, code);
    WriteRooms(writer, Rooms(manifest, indices));
    CheckEventsBound(manifest, code);
    return writer.Finish();
}

std::string AssetHeader(const GameManifest& manifest) {
    std::string header = "// Asset indices of the game, made by iosbuild from its manifest.\n#pragma once\n\n";
    std::set<std::string> seen;
    for (size_t i = 0; i < manifest.objects.size(); ++i) AddConstant(header, seen, manifest.objects[i].name, i);
    for (size_t i = 0; i < manifest.rooms.size(); ++i) AddConstant(header, seen, manifest.rooms[i].name, i);
    for (size_t i = 0; i < manifest.sprites.size(); ++i) AddConstant(header, seen, manifest.sprites[i], i);
    return header;
}

}  // namespace iosbuild
