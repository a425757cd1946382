#include "Files/Sequence/Sequence_Manager.h"

int CSequenceManager::ms_buildCalls = 0;
uint32_t CSequenceManager::ms_lastSequencesOffset = 0;

void CSequenceManager::BuildRoomSequences(CRoom*, uint32_t sequencesOffset) {
    ++ms_buildCalls;
    ms_lastSequencesOffset = sequencesOffset;
}
