// Lookups of asset kinds whose tables are not built yet: sounds, sequences,
// animation curves and particle systems. Each answers as an empty table.
#pragma once

#include <vector>

int Resource_SoundFind(const char* name);
const char* Resource_SoundName(int index);
void Resource_SoundList(std::vector<int>& out);
int Resource_SequenceFind(const char* name);
const char* Resource_SequenceName(int index);
void Resource_SequenceList(std::vector<int>& out);
int Resource_AnimCurveFind(const char* name);
const char* Resource_AnimCurveName(int index);
void Resource_AnimCurveList(std::vector<int>& out);
int Resource_ParticleSystemFind(const char* name);
const char* Resource_ParticleSystemName(int index);
void Resource_ParticleSystemList(std::vector<int>& out);
