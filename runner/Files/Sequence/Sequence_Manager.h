// Room sequences. Until sequences are built, the manager only remembers the
// sequence records it was asked to build from.
#pragma once

#include <cstdint>

struct CRoom;

struct CSequenceManager {
    static int ms_buildCalls;
    static uint32_t ms_lastSequencesOffset;

    // Builds the room's sequence instances from its sequences record.
    static void BuildRoomSequences(CRoom* room, uint32_t sequencesOffset);
};
