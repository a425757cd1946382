#include "RoomWriter.h"

#include <algorithm>
#include <stdexcept>

namespace iosbuild {

namespace {

constexpr size_t MAX_VIEWS = 8;
constexpr uint32_t ROOM_RECORD_WORDS = 25;
constexpr uint16_t LEVEL_LAYERS = 2;
constexpr size_t MAX_RUN = 128;
constexpr size_t MAX_LITERALS = 127;

uint16_t Level(const IosRoom& room) { return room.layers.empty() ? room.level : std::max(room.level, LEVEL_LAYERS); }

uint32_t Flags(const IosRoom& room) {
    return (room.viewsEnabled ? 0x1u : 0u) | (room.clearDisplay ? 0x2u : 0u) | (room.clearViews ? 0u : 0x4u) |
           (static_cast<uint32_t>(Level(room)) << 16);
}

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

size_t RunLength(const std::vector<uint32_t>& cells, size_t from) {
    size_t end = from + 1;
    while (end < cells.size() && end - from < MAX_RUN && cells[end] == cells[from]) ++end;
    return end - from;
}

// Literal cells from `from` up to the next pair of equal cells.
size_t LiteralLength(const std::vector<uint32_t>& cells, size_t from) {
    size_t end = from;
    while (end < cells.size() && end - from < MAX_LITERALS && !(end + 1 < cells.size() && cells[end] == cells[end + 1]))
        ++end;
    return end - from;
}

uint32_t EmptyList(IosWriter& writer) { return writer.U32(0); }

uint32_t WriteView(IosWriter& writer, const IosRoomView& view) {
    const uint32_t at = writer.U32(view.visible ? 1 : 0);
    for (int32_t value : {view.viewX, view.viewY, view.viewW, view.viewH, view.portX, view.portY, view.portW,
                          view.portH, view.borderH, view.borderV, view.speedH, view.speedV, view.object})
        writer.I32(value);
    return at;
}

uint32_t WriteInstance(IosWriter& writer, const IosRoomInstance& instance) {
    const uint32_t at = writer.F32(instance.x);
    writer.F32(instance.y);
    writer.I32(instance.object);
    writer.I32(instance.id);
    writer.I32(instance.creationCode);
    writer.F32(instance.scaleX);
    writer.F32(instance.scaleY);
    writer.F32(instance.imageSpeed);
    writer.F32(instance.imageIndex);
    writer.U32(instance.colour);
    writer.F32(instance.angle);
    writer.I32(instance.preCreateCode);
    return at;
}

// A u32 count and offsets of records written after it.
template <typename T, typename F>
uint32_t WriteOffsetList(IosWriter& writer, const std::vector<T>& items, F writeItem, std::vector<uint32_t>* written) {
    const uint32_t list = writer.U32(static_cast<uint32_t>(items.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < items.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < items.size(); ++i) {
        const uint32_t at = writeItem(writer, items[i]);
        writer.Patch(slots[i], at);
        if (written != nullptr) written->push_back(at);
    }
    return list;
}

// The offset list of one asset kind; the slot stays 0 when there are none.
template <typename T, typename F>
void PatchAssetList(IosWriter& writer, uint32_t slot, const std::vector<T>& items, F writeItem) {
    if (!items.empty()) writer.Patch(slot, WriteOffsetList(writer, items, writeItem, nullptr));
}

uint32_t U32Flag(IosWriter& writer, bool flag) { return writer.U32(flag ? 1 : 0); }

void WriteBackground(IosWriter& writer, const IosLayerBackground& b) {
    U32Flag(writer, b.visible);
    U32Flag(writer, b.foreground);
    writer.I32(b.sprite);
    U32Flag(writer, b.tileH);
    U32Flag(writer, b.tileV);
    U32Flag(writer, b.stretch);
    writer.U32(b.colour);
    writer.F32(b.imageIndex);
    writer.F32(b.imageSpeed);
    writer.I32(b.speedType);
}

uint32_t WriteLegacyTile(IosWriter& writer, const IosLegacyTile& t) {
    const uint32_t at = writer.I32(t.x);
    for (int32_t value : {t.y, t.sprite, t.left, t.top, t.width, t.height, t.word1, t.word2}) writer.I32(value);
    writer.F32(t.scaleX);
    writer.F32(t.scaleY);
    writer.U32(t.colour);
    return at;
}

uint32_t WriteSprite(IosWriter& writer, const IosSpriteElement& e) {
    const uint32_t at = writer.StringOrNone(e.name);
    for (int32_t value : {e.sprite, e.x, e.y}) writer.I32(value);
    writer.F32(e.scaleX);
    writer.F32(e.scaleY);
    writer.U32(e.colour);
    writer.F32(e.imageSpeed);
    writer.I32(e.speedType);
    writer.F32(e.imageIndex);
    writer.F32(e.angle);
    return at;
}

uint32_t WriteSequence(IosWriter& writer, const IosSequenceElement& e) {
    const uint32_t at = writer.StringOrNone(e.name);
    for (int32_t value : {e.sequence, e.x, e.y}) writer.I32(value);
    writer.F32(e.scaleX);
    writer.F32(e.scaleY);
    writer.U32(e.colour);
    writer.F32(e.speed);
    writer.I32(e.speedType);
    writer.F32(e.headPosition);
    writer.F32(e.angle);
    return at;
}

uint32_t WriteParticle(IosWriter& writer, const IosParticleElement& e) {
    const uint32_t at = writer.StringOrNone(e.name);
    for (int32_t value : {e.systemId, e.asset, e.x, e.y}) writer.I32(value);
    writer.F32(e.scaleX);
    writer.F32(e.scaleY);
    writer.U32(e.colour);
    writer.F32(e.angle);
    return at;
}

uint32_t WriteText(IosWriter& writer, const IosTextElement& e) {
    const uint32_t at = writer.StringOrNone(e.name);
    for (int32_t value : {e.x, e.y, e.font}) writer.I32(value);
    for (float value : {e.scaleX, e.scaleY, e.angle}) writer.F32(value);
    writer.U32(e.colour);
    writer.F32(e.originX);
    writer.F32(e.originY);
    writer.StringOrNone(e.text);
    writer.U32(static_cast<uint32_t>(e.alignH) | (static_cast<uint32_t>(e.alignV) << 8));
    for (float value : {e.charSpacing, e.lineSpacing, e.paragraphSpacing, e.frameW, e.frameH}) writer.F32(value);
    U32Flag(writer, e.wrap);
    writer.I32(e.wrapMode);
    writer.I32(e.originMode);
    return at;
}

void WriteAssets(IosWriter& writer, const IosLayerAssets& assets) {
    uint32_t slots[5];
    for (uint32_t& slot : slots) slot = writer.Slot();
    PatchAssetList(writer, slots[0], assets.tiles, WriteLegacyTile);
    PatchAssetList(writer, slots[1], assets.sprites, WriteSprite);
    PatchAssetList(writer, slots[2], assets.sequences, WriteSequence);
    PatchAssetList(writer, slots[3], assets.particles, WriteParticle);
    PatchAssetList(writer, slots[4], assets.texts, WriteText);
}

void WriteTilemap(IosWriter& writer, const IosLayerTilemap& tilemap) {
    for (int32_t value : {tilemap.tileset, tilemap.width, tilemap.height}) writer.I32(value);
    const std::vector<uint8_t> coded = tilemap.coded.value_or(EncodeTileRuns(tilemap.cells));
    writer.Bytes(coded);
    writer.Align();
}

void WriteTypeData(IosWriter& writer, const IosLayer& layer) {
    switch (layer.type) {
        case LAYER_BACKGROUND: WriteBackground(writer, layer.background); break;
        case LAYER_INSTANCES:
            writer.U32(static_cast<uint32_t>(layer.instances.size()));
            for (int32_t id : layer.instances) writer.I32(id);
            break;
        case LAYER_ASSETS: WriteAssets(writer, layer.assets); break;
        case LAYER_TILEMAP: WriteTilemap(writer, layer.tilemap); break;
        default: break;
    }
}

uint32_t WriteLayer(IosWriter& writer, const IosLayer& layer) {
    const uint32_t at = writer.StringOrNone(layer.name);
    writer.I32(layer.id);
    writer.I32(layer.type);
    writer.I32(layer.depth);
    for (float value : {layer.x, layer.y, layer.hspeed, layer.vspeed}) writer.F32(value);
    U32Flag(writer, layer.visible);
    U32Flag(writer, layer.effectEnabled);
    writer.StringOrNone(layer.effectType);
    writer.U32(static_cast<uint32_t>(layer.effectParams.size()));
    for (const IosEffectParam& param : layer.effectParams) {
        writer.I32(param.kind);
        writer.String(param.name);
        writer.String(param.value);
    }
    WriteTypeData(writer, layer);
    return at;
}

RoomRecordLayout WriteRoom(IosWriter& writer, const IosRoom& room) {
    if (room.views.size() > MAX_VIEWS) throw std::invalid_argument("a room has at most 8 views");
    RoomRecordLayout layout;
    layout.record = writer.String(room.name);
    writer.String(room.caption);
    for (uint32_t value : {room.width, room.height, room.speed, room.persistent ? 1u : 0u, 0u, 0u}) writer.U32(value);
    writer.I32(room.creationCode);
    writer.U32(Flags(room));
    std::vector<uint32_t> lists;
    for (int i = 0; i < 5; ++i) lists.push_back(writer.Slot());
    writer.U32(room.physics ? 1 : 0);
    writer.Zeros(16);
    writer.F32(room.gravityX);
    writer.F32(room.gravityY);
    writer.F32(room.pixelsToMetres);
    const uint32_t layersSlot = writer.Slot();
    const uint32_t sequencesSlot = writer.Slot();
    static_assert(ROOM_RECORD_WORDS * 4 == 100);

    layout.backgrounds = EmptyList(writer);
    layout.views = WriteOffsetList(writer, room.views, WriteView, nullptr);
    layout.instances = WriteOffsetList(writer, room.instances, WriteInstance, &layout.instanceRecords);
    layout.tiles = EmptyList(writer);
    if (Level(room) >= 4) {
        layout.creationOrder = writer.U32(static_cast<uint32_t>(room.creationOrder.size()));
        for (int32_t id : room.creationOrder) writer.I32(id);
    }
    layout.layers = WriteOffsetList(writer, room.layers, WriteLayer, &layout.layerRecords);
    layout.sequences = EmptyList(writer);
    const uint32_t values[] = {layout.backgrounds, layout.views, layout.instances, layout.tiles, layout.creationOrder};
    for (size_t i = 0; i < lists.size(); ++i) writer.Patch(lists[i], values[i]);
    writer.Patch(layersSlot, layout.layers);
    writer.Patch(sequencesSlot, layout.sequences);
    return layout;
}

}  // namespace

std::vector<uint8_t> EncodeTileRuns(const std::vector<uint32_t>& cells) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < cells.size();) {
        const size_t run = RunLength(cells, i);
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            PutWord(out, cells[i]);
            i += run;
            continue;
        }
        const size_t literals = LiteralLength(cells, i);
        out.push_back(static_cast<uint8_t>(literals));
        for (size_t k = 0; k < literals; ++k) PutWord(out, cells[i + k]);
        i += literals;
    }
    return out;
}

RoomsLayout WriteRooms(IosWriter& writer, const std::vector<std::optional<IosRoom>>& rooms) {
    RoomsLayout layout;
    layout.payload = writer.BeginChunk("ROOM");
    writer.U32(static_cast<uint32_t>(rooms.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < rooms.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (!rooms[i].has_value()) {
            layout.rooms.emplace_back();
            continue;
        }
        layout.rooms.push_back(WriteRoom(writer, *rooms[i]));
        writer.Patch(slots[i], layout.rooms.back().record);
    }
    layout.size = writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
