// The table of 100 runner services handed to a native library's
// initialise entry: values and arguments, errors and output, memory,
// scripts, HTTP, async events, maps and lists, buffers, files and the
// sandbox whitelists, structs and extension options.
#pragma once

constexpr int kRunnerInterfaceSlots = 100;

struct ZubRunnerInterface {
    void* slots[kRunnerInterfaceSlots];
};
static_assert(sizeof(ZubRunnerInterface) == 800, "the interface is 100 eight-byte entries");

// Fills every slot.
void Extension_FillRunnerInterface(ZubRunnerInterface* table);
