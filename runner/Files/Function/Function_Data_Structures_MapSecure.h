// Secure map files: a map's JSON text in Base64 behind an 80-character
// guard, in a save-area file or a buffer. The guard is an integrity mark
// (a fixed tag and the SHA-1 of the Base64 text), not protection: it holds
// no secret, and anything that fails it is refused before it is decoded.
#pragma once

#include <string>

#include "Files/Code/RValue.h"

struct CInstance;

constexpr int kSecureGuardLength = 80;

// The guard and Base64 text of a map's JSON; empty for no live map.
std::string SecureMap_Encode(int map);
// The index of a new map from guarded content, or -1 when the guard fails
// or the text is not a JSON object.
int SecureMap_Decode(const char* content, size_t length);

void F_DsMapSecureSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureLoad(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureLoadBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureSaveBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
