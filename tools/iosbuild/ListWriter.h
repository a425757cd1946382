// The small list chunks: GLOB and HXEN (code indices of the compiled
// function table) and FEAT (feature names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

// tag is "GLOB" or "HXEN"; returns the payload offset.
uint32_t WriteCodeList(IosWriter& writer, const char* tag, const std::vector<int32_t>& codeIndices);
uint32_t WriteFeatures(IosWriter& writer, const std::vector<std::string>& features);

}  // namespace iosbuild
