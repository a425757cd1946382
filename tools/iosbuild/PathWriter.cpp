#include "PathWriter.h"

namespace iosbuild {

std::vector<uint32_t> WritePaths(IosWriter& writer, const std::vector<std::optional<IosPath>>& paths) {
    writer.BeginChunk("PATH");
    writer.U32(static_cast<uint32_t>(paths.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < paths.size(); ++i) slots.push_back(writer.Slot());
    std::vector<uint32_t> records(paths.size(), 0);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i]) continue;
        const IosPath& path = *paths[i];
        records[i] = writer.String(path.name);
        writer.I32(path.kind);
        writer.I32(path.closed ? 1 : 0);
        writer.I32(path.precision);
        writer.U32(static_cast<uint32_t>(path.points.size()));
        for (const IosPathPoint& point : path.points) {
            writer.F32(point.x);
            writer.F32(point.y);
            writer.F32(point.speed);
        }
        writer.Patch(slots[i], records[i]);
    }
    writer.EndChunk();
    return records;
}

}  // namespace iosbuild
