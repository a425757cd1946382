// Audio groups on the runner's side: loading a group from its file in the
// bundle, handing the file to the library, the per-frame group service with
// its async events, and the guarded group controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool Audio_GroupLoad(int32_t group);
// Hands every group file read so far to the library.
void Audio_ServiceGroupRequests();
// Per frame: the group service, event 72 per finished load, and freeing the
// files of unloaded groups.
void Audio_TickGroups();

bool Audio_GroupUnload(int32_t group);
bool Audio_GroupIsLoaded(int32_t group);
double Audio_GroupGetLoadProgress(int32_t group);
const char* Audio_GroupGetName(int32_t group);
void Audio_GroupStopAll(int32_t group);
float Audio_GroupGetGain(int32_t group);
void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds);
std::vector<int32_t> Audio_GroupGetAssetIds(int32_t group);
