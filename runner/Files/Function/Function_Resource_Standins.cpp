// Stand-ins until the audio, sequence and particle tables exist: no assets.
#include "Files/Function/Function_Resource_Standins.h"

int Resource_SoundFind(const char*) { return -1; }
const char* Resource_SoundName(int) { return nullptr; }
void Resource_SoundList(std::vector<int>&) {}
int Resource_SequenceFind(const char*) { return -1; }
const char* Resource_SequenceName(int) { return nullptr; }
void Resource_SequenceList(std::vector<int>&) {}
int Resource_AnimCurveFind(const char*) { return -1; }
const char* Resource_AnimCurveName(int) { return nullptr; }
void Resource_AnimCurveList(std::vector<int>&) {}
int Resource_ParticleSystemFind(const char*) { return -1; }
const char* Resource_ParticleSystemName(int) { return nullptr; }
void Resource_ParticleSystemList(std::vector<int>&) {}
