// Asset lookup by name and type, and the asset_get_* built-ins.
#pragma once

#include <vector>

#include "Files/Code/RValue.h"

struct CInstance;

// The asset's name, or null when the type names no kind or the index no
// live asset. Scripts: below 100000 a built-in's registry index.
const char* ResourceGetName(int index, int assetType);
// The index of the first asset of that name in the fixed search order
// (objects, sprites, sounds, tile sets, paths, fonts, timelines, game
// scripts, built-ins, rooms, shaders, sequences, curves, particle systems),
// its type in assetType; -1 with assetType untouched when none has it.
int ResourceGetTypeIndex(const char* name, int* assetType);
// For an asset reference: its index and type; -1 for any other value.
int ResourceGetTypeIndex(const RValue& value, int* assetType);
// "object", "sprite" ... "tile set"; "unknown" for 12 and above 13.
const char* ResourceGetTypeName(int assetType);
// The registry index of the built-in of that name; never for "@@" names.
int BuiltInScriptFind(const char* name);
// The built-in's name, or null for ids above 99999 or past the registry.
const char* BuiltInScriptIdName(int id);
// Appends every asset index of the type in its listing order; nothing for
// types outside 0..11 and 13.
void ResourceList(int assetType, std::vector<int>& out);

void F_AssetGetIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetGetType(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetGetIds(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
