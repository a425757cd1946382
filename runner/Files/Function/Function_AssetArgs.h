// Argument readers and result setters shared by the asset built-ins
// (lookup, tags, paths, timelines, objects, rooms, scripts and fonts).
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

// The reference tag of an asset type: the asset bit plus the type.
constexpr uint32_t ASSET_REF_BIT = 0x1000000;
constexpr uint32_t AssetRef(int assetType) { return ASSET_REF_BIT + static_cast<uint32_t>(assetType); }

// The tag of a reference value (its high 32 bits).
inline uint32_t RefTag(const RValue& value) { return static_cast<uint32_t>(static_cast<uint64_t>(value.v64) >> 32); }

// An asset argument read without any error: a number, or a reference of the
// asset type; anything else reads as -1.
int32_t AssetArgForgiving(const RValue* args, int index, int assetType);
// The reference-reading modes with type errors: bounded raises the invalid
// reference error outside [0, count); unbounded does not test the range.
int32_t AssetArgBounded(const RValue* args, int index, int assetType, int count);
int32_t AssetArgUnbounded(const RValue* args, int index, int assetType);

void SetResultReal(RValue& result, double value);
void SetResultBool(RValue& result, bool value);
void SetResultRef(RValue& result, uint32_t tag, int32_t index);
void SetResultString(RValue& result, const char* text);
// A new empty array owned by the running code.
void SetResultEmptyArray(RValue& result);
// A new array of one reference per index, sized once.
void SetResultRefArray(RValue& result, uint32_t tag, const int32_t* indices, int count);
void AppendReal(RValue& array, double value);
void AppendRef(RValue& array, uint32_t tag, int32_t index);
void AppendString(RValue& array, const char* text);
