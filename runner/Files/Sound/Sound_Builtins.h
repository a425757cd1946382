// The audio built-ins that play, control and query sounds, the audio system
// built-ins and the legacy music built-ins.
#pragma once

#include "Files/Code/Code_Function.h"

// Registers the audio built-ins.
void InitSoundFunctions();

void F_AudioPlaySound(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AudioPlaySoundOn(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AudioPlaySoundAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AudioPlaySoundExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
