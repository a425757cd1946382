#include "ManifestGame.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "EventWriter.h"
#include "FontWriter.h"
#include "HeaderWriter.h"
#include "LanguageWriter.h"
#include "OptionWriter.h"
#include "PathWriter.h"
#include "RoomWriter.h"
#include "SpriteWriter.h"
#include "TagsWriter.h"
#include "TextureWriter.h"

namespace iosbuild {

namespace {

constexpr int32_t FIRST_INSTANCE_ID = 100001;
constexpr int32_t SCRIPT_ID_BASE = 100000;
constexpr int32_t CONSTRUCTOR_BIT = INT32_MIN;  // top bit of a script's code index
constexpr int TAG_KIND_OBJECT = 0, TAG_KIND_SPRITE = 1, TAG_KIND_ROOM = 3, TAG_KIND_PATH = 4, TAG_KIND_SCRIPT = 5;
constexpr uint32_t NO_SPRITE = 0xFFFFFFFF;
constexpr uint32_t MAX_IMAGE_SIDE = 32767;  // page entry fields are 16-bit
constexpr uint32_t OPAQUE = 0xFF000000, WHITE = 0xFFFFFF, BLACK = 0x000000;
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

// Name -> slot, for assets placed by their index rule.
template <typename T>
std::map<std::string, int32_t> SlotByName(const std::vector<T>& assets, const std::vector<int32_t>& slots,
                                          const char* kind) {
    std::map<std::string, int32_t> index = IndexByName(assets, [](const T& a) { return a.name; }, kind);
    for (auto& [name, position] : index) position = slots[static_cast<size_t>(position)];
    return index;
}

// Slot count: one past the highest slot.
size_t SlotCount(const std::vector<int32_t>& slots) {
    int32_t count = 0;
    for (int32_t slot : slots) count = std::max(count, slot + 1);
    return static_cast<size_t>(count);
}

struct Indices {
    std::vector<int32_t> objectSlots, spriteSlots;
    std::map<std::string, int32_t> objects, sprites;

    explicit Indices(const GameManifest& m)
        : objectSlots(ObjectSlots(m)),
          spriteSlots(SpriteSlots(m)),
          objects(SlotByName(m.objects, objectSlots, "objects")),
          sprites(SlotByName(m.sprites, spriteSlots, "sprites")) {}

    int32_t Object(const std::string& name) const { return name.empty() ? -1 : Find(objects, name, "object"); }
    int32_t Sprite(const std::string& name) const { return name.empty() ? -1 : Find(sprites, name, "sprite"); }
};

int32_t InstanceCount(const GameManifest& manifest) {
    size_t count = 0;
    for (const ManifestRoom& room : manifest.rooms) {
        count += room.instances.size();
        for (const ManifestLayer& layer : room.layers) count += layer.instances.size();
    }
    return static_cast<int32_t>(count);
}

// A PNG file's bytes and the size its header gives.
struct PngImage {
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0;
};

uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ManifestError(path + ": cannot read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the chunks up to IEND: the first must be a 13-byte IHDR, and every
// chunk must lie whole inside the file.
PngImage ReadPng(const std::string& path) {
    static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr size_t CHUNK_FRAME = 12;  // length, type, CRC
    PngImage image{ReadFile(path)};
    const std::vector<uint8_t>& bytes = image.bytes;
    if (bytes.size() < sizeof SIGNATURE || std::memcmp(bytes.data(), SIGNATURE, sizeof SIGNATURE) != 0)
        throw ManifestError(path + ": not a PNG file");
    for (size_t at = sizeof SIGNATURE;;) {
        if (bytes.size() - at < CHUNK_FRAME || BigEndian(bytes, at) > bytes.size() - at - CHUNK_FRAME)
            throw ManifestError(path + ": truncated PNG file");
        const uint32_t length = BigEndian(bytes, at);
        const char* type = reinterpret_cast<const char*>(bytes.data() + at + 4);
        if (at == sizeof SIGNATURE) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) throw ManifestError(path + ": not a PNG file");
            image.width = BigEndian(bytes, at + 8);
            image.height = BigEndian(bytes, at + 12);
        }
        at += CHUNK_FRAME + length;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (image.width == 0 || image.height == 0 || image.width > MAX_IMAGE_SIDE || image.height > MAX_IMAGE_SIDE)
        throw ManifestError(path + ": image size out of range");
    return image;
}

// The placeholder image of a sprite that states a size, when it was made.
ManifestSprite WithPlaceholder(ManifestSprite sprite, const std::string& folder) {
    if (!sprite.image.empty() || sprite.width <= 0 || folder.empty()) return sprite;
    const std::filesystem::path image = std::filesystem::path(folder) / (sprite.name + ".png");
    if (std::filesystem::exists(image)) sprite.image = image.string();
    return sprite;
}

// A sprite's image strip, checked against its frame count.
std::optional<PngImage> SpriteImage(const ManifestSprite& sprite) {
    if (sprite.image.empty()) return std::nullopt;
    PngImage image = ReadPng(sprite.image);
    if (image.width % static_cast<uint32_t>(sprite.frames) != 0)
        throw ManifestError(sprite.image + ": width " + std::to_string(image.width) + " does not split into " +
                            std::to_string(sprite.frames) + " frames");
    return image;
}

// One texture page per image; one page entry per frame, left to right.
struct SpritePages {
    std::vector<IosPageEntry> entries;
    std::vector<IosTexture> textures;
    std::vector<size_t> firstEntry;  // per sprite
};

SpritePages Pages(const std::vector<ManifestSprite>& sprites, std::vector<std::optional<PngImage>>& images) {
    SpritePages pages;
    for (size_t i = 0; i < sprites.size(); ++i) {
        pages.firstEntry.push_back(pages.entries.size());
        if (!images[i]) continue;
        const auto frames = static_cast<uint32_t>(sprites[i].frames);
        const auto width = static_cast<uint16_t>(images[i]->width / frames);
        const auto height = static_cast<uint16_t>(images[i]->height);
        const auto texture = static_cast<uint16_t>(pages.textures.size());
        for (uint32_t frame = 0; frame < frames; ++frame)
            pages.entries.push_back({.x = static_cast<uint16_t>(frame * width), .w = width, .h = height,
                                     .cropWidth = width, .cropHeight = height, .originalWidth = width,
                                     .originalHeight = height, .texture = texture});
        pages.textures.push_back({.width = images[i]->width, .height = images[i]->height,
                                  .data = std::move(images[i]->bytes)});
    }
    return pages;
}

// An image sprite's frames are whole frames with the box on the full frame;
// a sprite without an image has no frames, and the size it states.
IosSprite SpriteRecord(const ManifestSprite& source, const std::vector<IosPageEntry>& entries, size_t first,
                       const std::vector<uint32_t>& offsets) {
    IosSprite sprite;
    sprite.name = source.name;
    sprite.xorigin = source.xorigin;
    sprite.yorigin = source.yorigin;
    sprite.playbackSpeed = source.speed;
    sprite.bboxMode = 1;       // full image
    sprite.collisionKind = 0;  // bounding box
    if (source.image.empty()) {
        if (source.width <= 0) return sprite;
        sprite.width = source.width;
        sprite.height = source.height;
    } else {
        sprite.width = entries[first].w;
        sprite.height = entries[first].h;
        sprite.frames.assign(offsets.begin() + static_cast<std::ptrdiff_t>(first),
                             offsets.begin() + static_cast<std::ptrdiff_t>(first) + source.frames);
    }
    sprite.right = sprite.width - 1;
    sprite.bottom = sprite.height - 1;
    return sprite;
}

// A font's glyph sheet and glyph list from the placeholder folder.
struct FontSheet {
    PngImage image;
    int32_t ascender = 0, lineHeight = 0;
    std::vector<IosGlyph> glyphs;
};

std::optional<FontSheet> ReadFontSheet(const ManifestFont& font, const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    const std::filesystem::path base = std::filesystem::path(folder) / font.name;
    std::ifstream list(base.string() + ".glyphs");
    if (!list) return std::nullopt;
    FontSheet sheet;
    sheet.image = ReadPng(base.string() + ".png");
    list >> sheet.ascender >> sheet.lineHeight;
    int code, x, y, w, h, advance, left, top;
    while (list >> code >> x >> y >> w >> h >> advance >> left >> top)
        sheet.glyphs.push_back({.ch = static_cast<uint16_t>(code), .x = static_cast<int16_t>(x),
                                .y = static_cast<int16_t>(y), .w = static_cast<int16_t>(w),
                                .h = static_cast<int16_t>(h), .shift = static_cast<int16_t>(advance),
                                .offset = static_cast<int16_t>(left), .yoffset = static_cast<int16_t>(top),
                                .kerning = {}});
    if (!list.eof()) throw ManifestError(base.string() + ".glyphs: damaged glyph list");
    return sheet;
}

IosFont FontRecord(const ManifestFont& source, const std::optional<FontSheet>& sheet, uint32_t pageEntry) {
    IosFont font;
    font.name = source.name;
    font.family = source.bold ? "DejaVu Sans Bold" : "DejaVu Sans";
    font.size = static_cast<float>(source.size);
    font.bold = source.bold;
    font.first = 32;
    font.last = 126;
    font.antialias = 1;
    if (!sheet) return font;
    font.pageEntry = pageEntry;
    font.ascender = sheet->ascender;
    font.lineHeight = sheet->lineHeight;
    font.glyphs = sheet->glyphs;
    return font;
}

// TPAG, TXTR, SPRT and FONT: sprite frames, then one page per font sheet.
void WriteImageChunks(IosWriter& writer, const GameManifest& manifest, const Indices& indices) {
    std::vector<ManifestSprite> sources;
    for (const ManifestSprite& sprite : manifest.sprites)
        sources.push_back(WithPlaceholder(sprite, manifest.placeholderDirectory));
    std::vector<std::optional<PngImage>> images;
    for (const ManifestSprite& sprite : sources) images.push_back(SpriteImage(sprite));
    SpritePages pages = Pages(sources, images);
    std::vector<std::optional<FontSheet>> sheets;
    std::vector<size_t> fontEntry;
    for (const ManifestFont& font : manifest.fonts) {
        sheets.push_back(ReadFontSheet(font, manifest.placeholderDirectory));
        fontEntry.push_back(pages.entries.size());
        if (!sheets.back()) continue;
        const auto width = static_cast<uint16_t>(sheets.back()->image.width);
        const auto height = static_cast<uint16_t>(sheets.back()->image.height);
        pages.entries.push_back({.w = width, .h = height, .cropWidth = width, .cropHeight = height,
                                 .originalWidth = width, .originalHeight = height,
                                 .texture = static_cast<uint16_t>(pages.textures.size())});
        pages.textures.push_back({.width = width, .height = height, .data = sheets.back()->image.bytes});
    }
    const std::vector<uint32_t> offsets = WritePages(writer, pages.entries);
    WriteTextures(writer, pages.textures);
    std::vector<std::optional<IosSprite>> sprites(SlotCount(indices.spriteSlots));
    for (size_t i = 0; i < sources.size(); ++i)
        sprites[static_cast<size_t>(indices.spriteSlots[i])] =
            SpriteRecord(sources[i], pages.entries, pages.firstEntry[i], offsets);
    WriteSprites(writer, sprites);
    const std::vector<int32_t> fontSlots = FontSlots(manifest);
    std::vector<std::optional<IosFont>> fonts(SlotCount(fontSlots));
    for (size_t i = 0; i < manifest.fonts.size(); ++i)
        fonts[static_cast<size_t>(fontSlots[i])] =
            FontRecord(manifest.fonts[i], sheets[i], sheets[i] ? offsets[fontEntry[i]] : 0);
    WriteFonts(writer, fonts);
}

// The rooms of the stated order, then the others in list order.
std::vector<int32_t> RoomOrder(const GameManifest& manifest) {
    const auto rooms = IndexByName(manifest.rooms, [](const ManifestRoom& r) { return r.name; }, "rooms");
    std::vector<int32_t> order;
    for (const std::string& name : manifest.roomOrder) {
        const int32_t room = Find(rooms, name, "room");
        if (std::find(order.begin(), order.end(), room) != order.end())
            throw ManifestError("the room order names " + name + " twice");
        order.push_back(room);
    }
    for (int32_t room = 0; room < static_cast<int32_t>(manifest.rooms.size()); ++room)
        if (std::find(order.begin(), order.end(), room) == order.end()) order.push_back(room);
    return order;
}

// The header of the current format: window, ids, the room order and the
// game speed.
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
    header.roomOrder = RoomOrder(manifest);
    header.gameSpeed = static_cast<float>(manifest.gameSpeed);
    return header;
}

// SCPT: the scripts, then the script files (named after the file).
void WriteScripts(IosWriter& writer, const GameManifest& manifest, const CodeList& code) {
    std::vector<std::pair<std::string, int32_t>> records;
    for (const std::string& script : manifest.scripts) {
        const bool constructor = code.Contains(ConstructorMarkName(script));
        records.emplace_back(ScriptCodeName(script),
                             code.IndexOf(ScriptCodeName(script)) | (constructor ? CONSTRUCTOR_BIT : 0));
    }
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
    const size_t count = SlotCount(indices.objectSlots);
    writer.U32(static_cast<uint32_t>(count));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < count; ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < manifest.objects.size(); ++i)
        writer.Patch(slots[static_cast<size_t>(indices.objectSlots[i])],
                     WriteObject(writer, manifest.objects[i], indices, code));
    writer.EndChunk();
}

// Instance and layer ids, unique in the whole game.
struct RoomIds {
    int32_t instance = FIRST_INSTANCE_ID;
    int32_t layer = 0;
    const CodeList* code = nullptr;
};

// Adds the instance to the room in creation order; returns its id.
// The code index of a compiled name, -1 for none.
int32_t CodeOf(const std::string& name, const CodeList& code) { return name.empty() ? -1 : code.IndexOf(name); }

int32_t AddInstance(IosRoom& room, const ManifestInstance& instance, const Indices& indices, RoomIds& ids) {
    IosRoomInstance written;
    written.x = instance.x;
    written.y = instance.y;
    written.scaleX = instance.scaleX;
    written.scaleY = instance.scaleY;
    written.angle = instance.angle;
    written.colour = instance.colour;
    written.creationCode = CodeOf(instance.creationCode, *ids.code);
    written.preCreateCode = CodeOf(instance.preCreationCode, *ids.code);
    written.object = indices.Object(instance.object);
    written.id = ids.instance++;
    room.instances.push_back(written);
    room.creationOrder.push_back(written.id);
    return written.id;
}

IosLayerBackground Background(const ManifestLayer& source, const Indices& indices) {
    IosLayerBackground background;
    background.sprite = indices.Sprite(source.sprite);
    background.colour = OPAQUE | source.colour.value_or(background.sprite < 0 ? BLACK : WHITE);
    background.tileH = source.htiled;
    background.tileV = source.vtiled;
    background.stretch = source.stretch;
    return background;
}

IosLayer Layer(IosRoom& room, const ManifestLayer& source, const Indices& indices, RoomIds& ids) {
    IosLayer layer;
    layer.name = source.name;
    layer.id = ids.layer++;
    layer.depth = source.depth;
    if (source.kind == LayerKind::Background) {
        layer.type = LAYER_BACKGROUND;
        layer.background = Background(source, indices);
        return layer;
    }
    layer.type = LAYER_INSTANCES;
    for (const ManifestInstance& instance : source.instances)
        layer.instances.push_back(AddInstance(room, instance, indices, ids));
    return layer;
}

bool HasLayer(const ManifestRoom& room, const std::string& name) {
    return std::any_of(room.layers.begin(), room.layers.end(), [&](const ManifestLayer& l) { return l.name == name; });
}

IosRoomView View(const ManifestView& source) {
    IosRoomView view;
    view.visible = source.visible;
    view.viewX = source.x, view.viewY = source.y, view.viewW = source.width, view.viewH = source.height;
    view.portX = source.portX, view.portY = source.portY;
    view.portW = source.portWidth, view.portH = source.portHeight;
    return view;
}

std::vector<std::optional<IosRoom>> Rooms(const GameManifest& manifest, const Indices& indices, const CodeList& code) {
    std::vector<std::optional<IosRoom>> rooms;
    RoomIds ids;
    ids.code = &code;
    for (const ManifestRoom& source : manifest.rooms) {
        IosRoom room;
        room.name = source.name;
        room.width = source.width;
        room.height = source.height;
        room.speed = source.speed;
        room.persistent = source.persistent;
        room.creationCode = CodeOf(source.creationCode, code);
        room.viewsEnabled = source.enableViews;
        for (const ManifestView& view : source.views) room.views.push_back(View(view));
        for (const ManifestInstance& instance : source.instances) AddInstance(room, instance, indices, ids);
        for (const ManifestLayer& layer : source.layers) room.layers.push_back(Layer(room, layer, indices, ids));
        for (const ManifestLayer& layer : manifest.standardLayers)
            if (!HasLayer(source, layer.name)) room.layers.push_back(Layer(room, layer, indices, ids));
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

void WriteManifestPaths(IosWriter& writer, const GameManifest& manifest) {
    std::vector<std::optional<IosPath>> paths;
    for (const ManifestPath& source : manifest.paths) {
        IosPath path{source.name, source.smooth ? 1 : 0, source.closed, source.precision, {}};
        for (const ManifestPathPoint& p : source.points) path.points.push_back({p.x, p.y, p.speed});
        paths.emplace_back(std::move(path));
    }
    WritePaths(writer, paths);
}

// Adds the tag to every named asset of one kind.
void TagAssets(std::map<std::pair<int, int32_t>, IosAssetTags>& assets, const std::string& tag,
               const std::vector<std::string>& names, int kind, const std::map<std::string, int32_t>& index,
               const char* what, int32_t base = 0) {
    for (const std::string& name : names) {
        const int32_t at = Find(index, name, what) + base;
        IosAssetTags& asset = assets[{kind, at}];
        asset.kind = kind;
        asset.index = at;
        if (std::find(asset.tags.begin(), asset.tags.end(), tag) == asset.tags.end()) asset.tags.push_back(tag);
    }
}

void WriteManifestTags(IosWriter& writer, const GameManifest& manifest, const Indices& indices) {
    const auto rooms = IndexByName(manifest.rooms, [](const ManifestRoom& r) { return r.name; }, "rooms");
    const auto paths = IndexByName(manifest.paths, [](const ManifestPath& p) { return p.name; }, "paths");
    std::map<std::string, int32_t> scripts;
    for (size_t i = 0; i < manifest.scripts.size(); ++i) scripts.emplace(manifest.scripts[i], int32_t(i));
    std::map<std::pair<int, int32_t>, IosAssetTags> assets;
    for (const ManifestTag& tag : manifest.tags) {
        TagAssets(assets, tag.tag, tag.objects, TAG_KIND_OBJECT, indices.objects, "object");
        TagAssets(assets, tag.tag, tag.sprites, TAG_KIND_SPRITE, indices.sprites, "sprite");
        TagAssets(assets, tag.tag, tag.rooms, TAG_KIND_ROOM, rooms, "room");
        TagAssets(assets, tag.tag, tag.paths, TAG_KIND_PATH, paths, "path");
        TagAssets(assets, tag.tag, tag.scripts, TAG_KIND_SCRIPT, scripts, "script", SCRIPT_ID_BASE);
    }
    std::vector<IosAssetTags> tagged;
    for (auto& [key, asset] : assets) tagged.push_back(std::move(asset));
    WriteTags(writer, tagged);
}

}  // namespace

std::vector<uint8_t> BuildGame(const GameManifest& manifest, const CodeList& code) {
    const Indices indices(manifest);
    IndexByName(manifest.rooms, [](const ManifestRoom& r) { return r.name; }, "rooms");
    IosWriter writer;
    WriteHeader(writer, Header(manifest));
    WriteOptions(writer, IosOptions{});
    WriteLanguages(writer, IosLanguageTable{});
    WriteImageChunks(writer, manifest, indices);
    WriteScripts(writer, manifest, code);
    WriteCodeIndices(writer, "GLOB", GlobalScriptIndices(manifest, code));
    WriteCodeIndices(writer, "HXEN", GameEndIndices(manifest, code));
    WriteObjects(writer, manifest, indices, code);
    WriteRooms(writer, Rooms(manifest, indices, code));
    WriteManifestPaths(writer, manifest);
    WriteManifestTags(writer, manifest, indices);
    CheckEventsBound(manifest, code);
    return writer.Finish();
}

std::string AssetHeader(const GameManifest& manifest) {
    std::string header = "// Asset indices of the game, made by iosbuild from its manifest.\n#pragma once\n\n";
    std::set<std::string> seen;
    const std::vector<int32_t> objects = ObjectSlots(manifest), sprites = SpriteSlots(manifest);
    for (size_t i = 0; i < manifest.objects.size(); ++i)
        AddConstant(header, seen, manifest.objects[i].name, size_t(objects[i]));
    for (size_t i = 0; i < manifest.rooms.size(); ++i) AddConstant(header, seen, manifest.rooms[i].name, i);
    for (size_t i = 0; i < manifest.sprites.size(); ++i)
        AddConstant(header, seen, manifest.sprites[i].name, size_t(sprites[i]));
    for (size_t i = 0; i < manifest.paths.size(); ++i) AddConstant(header, seen, manifest.paths[i].name, i);
    const std::vector<int32_t> fonts = FontSlots(manifest);
    for (size_t i = 0; i < manifest.fonts.size(); ++i)
        AddConstant(header, seen, manifest.fonts[i].name, size_t(fonts[i]));
    return header;
}

}  // namespace iosbuild
