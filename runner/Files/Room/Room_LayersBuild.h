// Room layers built from the game data, copied into the live room and torn
// down again; helpers the room and run code share with the layer manager.
#pragma once

#include <cstdint>

#include "Files/Room/Room_Layers.h"

struct WadView;

// Builds the definition layers of a room from the layer list at the offset;
// layer records and element lists that do not lie inside the file are passed
// over with a message on the debug console.
void BuildRoomLayersFromFile(CRoom* room, const WadView& file, uint32_t listOffset);

// Expands run-coded cells, reading at most codedBytes bytes; prints the size
// mismatch when the runs describe another number of cells than cellCount.
void DecodeTileRuns(const uint8_t* coded, uint64_t codedBytes, TileData* dest, int cellCount);

// Empties the room's layer, element and instance-element maps and its
// element lookup cache.
void ClearRoomLayerMaps(CRoom* room);

// Sets the instance's layer id and its layer flags for the layer.
void Layer_SetInstanceLayer(CInstance* instance, const CLayer* layer);
// Layer id -1 and the three layer flags cleared.
void Layer_ClearInstanceLayer(CInstance* instance);

// The name of the layer an instance stands on in the current room; null for
// none or a depth layer.
const char* Layer_InstanceLayerName(const CInstance* instance);
// Puts an instance on the named layer of the room, made at the instance's
// depth when missing; on its depth layer when the name is null.
void Layer_JoinNamed(CRoom* room, CInstance* instance, const char* name);
// Moves layers by their speeds and advances background and sprite element
// images and tilemap animation.
void Room_UpdateLayers(CRoom* room);
