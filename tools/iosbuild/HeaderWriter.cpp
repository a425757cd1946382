#include "HeaderWriter.h"

namespace iosbuild {

namespace {

constexpr uint32_t UNUSED_AFTER_ROOMS = 40;

uint32_t RoomOrderAt(int version) {
    if (version < 8) return 44;
    if (version < 10) return 100;
    switch (version) {
        case 10: return 104;
        case 11: return 112;
        case 12: return 120;
        case 13: return 124;
        default: return 128;
    }
}

// Zeros up to the payload offset.
void PadTo(IosWriter& writer, uint32_t payload, uint32_t at) {
    if (writer.Here() < payload + at) writer.Zeros(payload + at - writer.Here());
}

void WriteWindowAndBuild(IosWriter& writer, const IosHeader& header) {
    writer.U32(header.width);
    writer.U32(header.height);
    writer.U32(header.flags);
    writer.U32(header.crc);
    writer.Bytes(header.md5);
    writer.U64(header.buildTime);
}

// The fields from 100 up to the room order, as far as the version has them.
void WriteVersionedFields(IosWriter& writer, const IosHeader& header, uint32_t payload) {
    const int version = header.version;
    if (version >= 10) writer.String(header.displayName);
    if (version >= 11) writer.U64(header.targetMask);
    if (version >= 12) writer.U64(header.classifications);
    if (version >= 13) writer.U32(header.steamAppId);
    if (version >= 14) writer.U32(header.debuggerPort);
    PadTo(writer, payload, RoomOrderAt(version));
}

}  // namespace

HeaderLayout WriteHeader(IosWriter& writer, const IosHeader& header) {
    HeaderLayout layout;
    layout.payload = writer.BeginChunk("GEN8");
    const uint8_t start[4] = {header.debugOff, header.version, 0, 0};
    writer.Bytes(start);
    writer.String(header.fileName);
    writer.StringOrNone(header.config);
    writer.U32(header.lastInstanceId);
    writer.U32(header.lastTileId);
    writer.U32(header.gameId);
    writer.Bytes(header.guid);
    writer.String(header.project);
    if (header.version >= 8) {
        PadTo(writer, layout.payload, 60);
        WriteWindowAndBuild(writer, header);
        WriteVersionedFields(writer, header, layout.payload);
    }
    layout.roomOrderCount = writer.U32(static_cast<uint32_t>(header.roomOrder.size()));
    for (int32_t room : header.roomOrder) writer.I32(room);
    if (header.version >= 14) {
        writer.Zeros(UNUSED_AFTER_ROOMS);
        layout.gameSpeed = writer.F32(header.gameSpeed);
    }
    layout.size = writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
