// The asset tag built-ins.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

void F_TagGetAssetIds(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TagGetAssets(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetGetTags(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetAddTags(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetRemoveTags(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetHasTags(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetHasAnyTag(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AssetClearTags(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
