#include "RoomWriter.h"

#include <stdexcept>

namespace iosbuild {

namespace {

constexpr size_t MAX_VIEWS = 8;
constexpr uint32_t ROOM_RECORD_WORDS = 25;

uint32_t Flags(const IosRoom& room) {
    return (room.viewsEnabled ? 0x1u : 0u) | (room.clearDisplay ? 0x2u : 0u) | (room.clearViews ? 0u : 0x4u) |
           (static_cast<uint32_t>(room.level) << 16);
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
    if (room.level >= 4) {
        layout.creationOrder = writer.U32(static_cast<uint32_t>(room.creationOrder.size()));
        for (int32_t id : room.creationOrder) writer.I32(id);
    }
    layout.layers = EmptyList(writer);
    layout.sequences = EmptyList(writer);
    const uint32_t values[] = {layout.backgrounds, layout.views, layout.instances, layout.tiles, layout.creationOrder};
    for (size_t i = 0; i < lists.size(); ++i) writer.Patch(lists[i], values[i]);
    writer.Patch(layersSlot, layout.layers);
    writer.Patch(sequencesSlot, layout.sequences);
    return layout;
}

}  // namespace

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
