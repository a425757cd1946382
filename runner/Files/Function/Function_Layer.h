// The layer built-ins and the helpers every layer, element, tilemap and tile
// built-in shares: the target room, layer and element arguments, reference
// results and the argument-count check.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;
struct CRoom;
struct CLayer;
struct CLayerElementBase;

// Reference type codes handed out or read by the layer built-ins.
constexpr uint32_t REF_LAYER = 0x8000006;
constexpr uint32_t REF_FLEXPANEL = 0x8000007;
constexpr uint32_t REF_TILEMAP = 0x100000C;
constexpr uint32_t REF_TILESET = 0x100000D;

// ---- results ----

void Layer_SetReal(RValue& result, double value);
void Layer_SetBool(RValue& result, bool value);
// A reference value (code << 32 | index); index -1 is the missing reference.
void Layer_SetRef(RValue& result, uint32_t code, int32_t index);

// ---- arguments ----

// False, after the error "<name>() - wrong number of arguments", when argc is
// not the expected count.
bool Layer_CheckArgCount(int argc, int expected, const char* name);
// The room the layer built-ins act on (may be null before the first room).
CRoom* Layer_TargetRoom();
// A layer argument: a string is a layer name (ASCII case ignored, first in
// list order); anything else is a "layer" reference or number looked up by
// id. A reference of another type, undefined or a struct raises the typed
// reference error. Null when the room or the layer is missing.
CLayer* Layer_GetLayerArg(CRoom* room, const RValue* args, int index);
// The element whose id is args[index] (read as int32) when it has the kind;
// null otherwise or without a room.
CLayerElementBase* Layer_GetElementArg(CRoom* room, const RValue* args, int index, int kind);

// ---- elements ----

// Gives a pooled element the next element id, adds it to the layer and,
// when the room is the current room, builds its runtime data. Returns the id.
int Layer_AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element);
// Destroys the element of any kind with that id: at once in a room that is
// not running, marked for removal at the end of the event stage in the
// current room. An unknown id does nothing.
void Layer_DestroyElement(CRoom* room, int32_t elementID);

// ---- the layer operations ----

#define LAYER_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
LAYER_BUILTIN(F_LayerGetId);
LAYER_BUILTIN(F_LayerGetIdAtDepth);
LAYER_BUILTIN(F_LayerGetDepth);
LAYER_BUILTIN(F_LayerCreate);
LAYER_BUILTIN(F_LayerDestroy);
LAYER_BUILTIN(F_LayerDestroyInstances);
LAYER_BUILTIN(F_LayerAddInstance);
LAYER_BUILTIN(F_LayerHasInstance);
LAYER_BUILTIN(F_LayerSetVisible);
LAYER_BUILTIN(F_LayerGetVisible);
LAYER_BUILTIN(F_LayerExists);
LAYER_BUILTIN(F_LayerX);
LAYER_BUILTIN(F_LayerY);
LAYER_BUILTIN(F_LayerGetX);
LAYER_BUILTIN(F_LayerGetY);
LAYER_BUILTIN(F_LayerHspeed);
LAYER_BUILTIN(F_LayerVspeed);
LAYER_BUILTIN(F_LayerGetHspeed);
LAYER_BUILTIN(F_LayerGetVspeed);
LAYER_BUILTIN(F_LayerGetFlexpanelNode);
LAYER_BUILTIN(F_LayerScriptBegin);
LAYER_BUILTIN(F_LayerScriptEnd);
LAYER_BUILTIN(F_LayerShader);
LAYER_BUILTIN(F_LayerGetScriptBegin);
LAYER_BUILTIN(F_LayerGetScriptEnd);
LAYER_BUILTIN(F_LayerGetShader);
LAYER_BUILTIN(F_LayerActivate);
LAYER_BUILTIN(F_LayerDeactivate);
#undef LAYER_BUILTIN

