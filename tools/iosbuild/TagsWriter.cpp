#include "TagsWriter.h"

#include <set>

namespace iosbuild {

namespace {

constexpr uint32_t TAGS_VERSION = 1;

int32_t AssetKey(const IosAssetTags& asset) {
    return static_cast<int32_t>((static_cast<uint32_t>(asset.kind) << 24) |
                                (static_cast<uint32_t>(asset.index) & 0xFFFFFFu));
}

}  // namespace

TagsLayout WriteTags(IosWriter& writer, const std::vector<IosAssetTags>& assets) {
    std::set<std::string> names;
    for (const IosAssetTags& asset : assets) names.insert(asset.tags.begin(), asset.tags.end());
    TagsLayout layout;
    layout.payload = writer.BeginChunk("TAGS");
    writer.U32(TAGS_VERSION);
    writer.U32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) writer.String(name);
    writer.U32(static_cast<uint32_t>(assets.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < assets.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < assets.size(); ++i) {
        const uint32_t at = writer.I32(AssetKey(assets[i]));
        writer.U32(static_cast<uint32_t>(assets[i].tags.size()));
        for (const std::string& tag : assets[i].tags) writer.String(tag);
        writer.Patch(slots[i], at);
        layout.records.push_back(at);
    }
    layout.size = writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
