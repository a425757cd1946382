// The audio library's file access through the host's file hooks.
#pragma once

#include "ZubAL/src/zubal_hooks.h"

namespace zubal {

class FileManager {
public:
    // Installs the host's file hooks; null installs the platform's.
    static void SetCallbacks(const zubal_fs_fns_t* fns);
    static zubal_fs_fns_t s_fns;
};

}  // namespace zubal
