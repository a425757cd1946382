// Stand-in for the script byte-buffer table until the buffer built-ins own
// one: buffer ids index this list, null for a freed id.
#pragma once

#include <vector>

class IBuffer;

std::vector<IBuffer*>& BufferTableStandin();
