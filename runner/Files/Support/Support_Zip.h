// Zip archives held in memory, on libzip: open an archive from bytes (or a
// new empty one), then close it and take the finished archive's bytes.
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// An archive over a copy of the bytes; with none, a new empty archive.
// Null on failure (the libzip error code through `error` when given).
zip_t* zip_open_buff(const uint8_t* bytes, size_t size, int flags, int* error);
// Writes the archive and puts its bytes into `out`; false when libzip
// cannot finish it. The archive is freed either way.
bool zip_close_buff(zip_t* archive, std::vector<uint8_t>& out);
