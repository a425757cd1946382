// DDS headers and payloads; the payload is passed on undecoded.
#pragma once

#include "Files/Graphics_API/Texture.h"

// Formats of DDS data beside the DXT5 of eTextureFormat.
constexpr eTextureFormat kDDSFormatBC7 = eTextureFormat(16);
constexpr eTextureFormat kDDSFormatEngine = eTextureFormat(17);

// Size, mip count and format; for the engine's own format the two words at
// offsets 32 and 36 go to extra1 and extra2 when given. A "DX10" file that is
// not BC7 leaves *format as it was. False for a short or unsupported file.
bool ReadDDSFileHeader(const void* data, int length, int* width, int* height, int* mipCount, eTextureFormat* format,
                       bool halve, int* extra1, int* extra2);
// A copy of the payload after the header, with the header's size and the
// payload's length when asked; null for a file without a payload.
// The caller frees it with FreeDDSFile.
void* ReadDDSFile(const void* data, int length, int* width, int* height, bool halve, int* payloadLength = nullptr);
void FreeDDSFile(void* payload);
