// The tilemap element built-ins: finding, creating and destroying tilemaps,
// cells by position or by room pixel, size, tileset, masks and drawing.
// Tilemap elements reach scripts as "tilemap" references.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;
struct CLayerTilemapElement;

#define TILEMAP_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
TILEMAP_BUILTIN(F_LayerTilemapGetId);
TILEMAP_BUILTIN(F_LayerTilemapExists);
TILEMAP_BUILTIN(F_LayerTilemapGetColmask);
TILEMAP_BUILTIN(F_LayerTilemapSetColmask);
TILEMAP_BUILTIN(F_LayerTilemapCreate);
TILEMAP_BUILTIN(F_LayerTilemapDestroy);
TILEMAP_BUILTIN(F_TilemapTileset);
TILEMAP_BUILTIN(F_TilemapX);
TILEMAP_BUILTIN(F_TilemapY);
TILEMAP_BUILTIN(F_TilemapSet);
TILEMAP_BUILTIN(F_TilemapSetAtPixel);
TILEMAP_BUILTIN(F_TilemapGetTileset);
TILEMAP_BUILTIN(F_TilemapGetTileWidth);
TILEMAP_BUILTIN(F_TilemapGetTileHeight);
TILEMAP_BUILTIN(F_TilemapGetWidth);
TILEMAP_BUILTIN(F_TilemapGetHeight);
TILEMAP_BUILTIN(F_TilemapSetWidth);
TILEMAP_BUILTIN(F_TilemapSetHeight);
TILEMAP_BUILTIN(F_TilemapGetX);
TILEMAP_BUILTIN(F_TilemapGetY);
TILEMAP_BUILTIN(F_TilemapGet);
TILEMAP_BUILTIN(F_TilemapGetAtPixel);
TILEMAP_BUILTIN(F_TilemapGetCellXAtPixel);
TILEMAP_BUILTIN(F_TilemapGetCellYAtPixel);
TILEMAP_BUILTIN(F_TilemapClear);
TILEMAP_BUILTIN(F_DrawTilemap);
TILEMAP_BUILTIN(F_DrawTile);
TILEMAP_BUILTIN(F_TilemapSetGlobalMask);
TILEMAP_BUILTIN(F_TilemapGetGlobalMask);
TILEMAP_BUILTIN(F_TilemapSetMask);
#undef TILEMAP_BUILTIN

// Gives the element cells of width x height, each size below 2 taken as 1,
// keeping the part of the old cells that still fits; new cells are empty.
void Tilemap_Resize(CLayerTilemapElement* element, int width, int height);
