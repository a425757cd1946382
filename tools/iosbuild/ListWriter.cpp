#include "ListWriter.h"

namespace iosbuild {

uint32_t WriteCodeList(IosWriter& writer, const char* tag, const std::vector<int32_t>& codeIndices) {
    const uint32_t payload = writer.BeginChunk(tag);
    writer.U32(static_cast<uint32_t>(codeIndices.size()));
    for (int32_t index : codeIndices) writer.I32(index);
    writer.EndChunk();
    return payload;
}

uint32_t WriteFeatures(IosWriter& writer, const std::vector<std::string>& features) {
    const uint32_t payload = writer.BeginChunk("FEAT");
    writer.U32(static_cast<uint32_t>(features.size()));
    for (const std::string& feature : features) writer.String(feature);
    writer.EndChunk();
    return payload;
}

}  // namespace iosbuild
