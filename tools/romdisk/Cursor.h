// The mouse cursor as a PNG file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A 64 x 64 RGBA arrow, padded with a comment chunk to exactly `fileSize`
// bytes; empty when the picture alone does not fit.
std::vector<uint8_t> CursorPng(size_t fileSize);
