#include "Files/Function/Function_LayerBackground.h"

#include <cmath>
#include <cstddef>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

// ---- lookups ----

// The layer named by the first argument in the target room; null when the
// room or the layer is missing.
CLayer* LayerArg(const RValue* args, CRoom** outRoom = nullptr)
{
    CRoom* room = Layer_TargetRoom();
    if (outRoom != nullptr) *outRoom = room;
    return room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
}

// LayerArg after the count check.
CLayer* LayerOf(int argc, const RValue* args, int expected, const char* name)
{
    return Layer_CheckArgCount(argc, expected, name) ? LayerArg(args) : nullptr;
}

// The element of the kind named by the first argument, or null.
CLayerElementBase* ElementArg(const RValue* args, int kind)
{
    CRoom* room = Layer_TargetRoom();
    return room != nullptr ? Layer_GetElementArg(room, args, 0, kind) : nullptr;
}

// The background record named by the first argument, after the count check.
CBackHox2* BackgroundOf(int argc, const RValue* args, int expected, const char* name)
{
    if (!Layer_CheckArgCount(argc, expected, name)) return nullptr;
    auto* element = static_cast<CLayerBackgroundElement*>(ElementArg(args, eLayerElementType_Background));
    return element != nullptr ? element->m_pBackground : nullptr;
}

// The sprite element named by the first argument, after the count check.
CLayerSpriteElement* SpriteOf(int argc, const RValue* args, int expected, const char* name)
{
    if (!Layer_CheckArgCount(argc, expected, name)) return nullptr;
    return static_cast<CLayerSpriteElement*>(ElementArg(args, eLayerElementType_Sprite));
}

// Frames of a sprite: 0 when it does not exist; a skeletal sprite's are
// those of its default animation.
int SpriteFrames(int32_t index)
{
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return 0;
    if (sprite->type == SPRITE_TYPE_SKELETON && sprite->skeleton != nullptr) return sprite->skeleton->m_frameCount;
    return sprite->numFrames;
}

// True when the layer's first element with the id has the kind.
bool LayerHoldsElement(int argc, const RValue* args, const char* name, int kind)
{
    CLayer* layer = LayerOf(argc, args, 2, name);
    if (layer == nullptr) return false;
    const CLayerElementBase* element = CLayerManager::GetElementFromID(layer, ZubGetInt32(args, 1));
    return element != nullptr && element->Kind() == kind;
}

void DestroyElementArg(RValue& result, int argc, const RValue* args, const char* name)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 1, name)) return;
    CRoom* room = Layer_TargetRoom();
    if (room != nullptr) Layer_DestroyElement(room, ZubGetInt32(args, 0));
}

// ---- background fields ----

void SetBackgroundFlag(RValue& result, int argc, const RValue* args, const char* name, bool CBackHox2::* field)
{
    Layer_SetReal(result, -1.0);
    CBackHox2* back = BackgroundOf(argc, args, 2, name);
    if (back != nullptr) back->*field = ZubGetBool(args, 1);
}

void SetBackgroundFloat(RValue& result, int argc, const RValue* args, const char* name, float CBackHox2::* field)
{
    Layer_SetReal(result, -1.0);
    CBackHox2* back = BackgroundOf(argc, args, 2, name);
    if (back != nullptr) back->*field = ZubGetFloat(args, 1);
}

void GetBackgroundFlag(RValue& result, int argc, const RValue* args, const char* name, bool CBackHox2::* field)
{
    Layer_SetReal(result, -1.0);
    const CBackHox2* back = BackgroundOf(argc, args, 1, name);
    if (back != nullptr) Layer_SetReal(result, back->*field ? 1.0 : 0.0);
}

void GetBackgroundFloat(RValue& result, int argc, const RValue* args, const char* name, float CBackHox2::* field)
{
    Layer_SetReal(result, -1.0);
    const CBackHox2* back = BackgroundOf(argc, args, 1, name);
    if (back != nullptr) Layer_SetReal(result, back->*field);
}

// A new background's record: shown, untiled, unscaled, white and opaque.
CBackHox2* NewBackgroundRecord(int32_t sprite)
{
    auto* back = new CBackHox2();
    back->visible = true;
    back->foreground = false;
    back->index = sprite;
    back->htiled = false;
    back->vtiled = false;
    back->xscale = 1.0f;
    back->yscale = 1.0f;
    back->stretch = false;
    back->blend = 0xFFFFFFFFu;
    back->alpha = 1.0f;
    back->imageIndex = 0.0f;
    back->imageSpeed = 1.0f;
    back->speedType = 0;
    return back;
}

// ---- sprite element fields ----

void SetSpriteFloat(RValue& result, int argc, const RValue* args, const char* name,
                    float CLayerSpriteElement::* field)
{
    Layer_SetReal(result, -1.0);
    CLayerSpriteElement* sprite = SpriteOf(argc, args, 2, name);
    if (sprite != nullptr) sprite->*field = ZubGetFloat(args, 1);
}

void GetSpriteFloat(RValue& result, int argc, const RValue* args, const char* name,
                    float CLayerSpriteElement::* field)
{
    Layer_SetReal(result, -1.0);
    const CLayerSpriteElement* sprite = SpriteOf(argc, args, 1, name);
    if (sprite != nullptr) Layer_SetReal(result, sprite->*field);
}

// Moves a sprite element. An element placed by a UI layer keeps its place
// until UI layers are laid out; no count check, so a short call does nothing.
void MoveSprite(RValue& result, int argc, const RValue* args, float CLayerSpriteElement::* field)
{
    Layer_SetReal(result, 0.0);
    if (argc < 2) return;
    CLayerSpriteElement* sprite = static_cast<CLayerSpriteElement*>(ElementArg(args, eLayerElementType_Sprite));
    if (sprite == nullptr) return;
    const bool placedByUILayer =
        sprite->m_pLayer != nullptr && sprite->m_pLayer->IsGuiLayer() && sprite->m_pUIElement != nullptr;
    if (!placedByUILayer) sprite->*field = ZubGetFloat(args, 1);
}

}  // namespace

// ---- background elements ----

void F_LayerBackgroundGetID(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CLayer* layer = LayerOf(argc, args, 1, "layer_background_get_id");
    if (layer == nullptr) return;
    CLayerElementBase* found = CLayerManager::GetElementFromName(layer, layer->m_pName);
    if (found == nullptr || found->Kind() != eLayerElementType_Background)
        found = CLayerManager::GetFirstElementOfType(layer, eLayerElementType_Background);
    if (found != nullptr) Layer_SetReal(result, found->m_id);
}

void F_LayerBackgroundExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, 0.0);
    if (LayerHoldsElement(argc, args, "layer_background_exists", eLayerElementType_Background))
        Layer_SetReal(result, 1.0);
}

void F_LayerBackgroundCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CRoom* room = nullptr;
    if (!Layer_CheckArgCount(argc, 2, "layer_background_create")) return;
    CLayer* layer = LayerArg(args, &room);
    if (layer == nullptr) {
        ZubError("layer_background_create() - could not find specified layer in current room");
        return;
    }
    const int32_t sprite = ZubGetInt32(args, 1);
    CLayerBackgroundElement* element = CLayerManager::GetNewBackgroundElement();
    element->m_pBackground = NewBackgroundRecord(sprite);
    Layer_SetReal(result, Layer_AddNewElement(room, layer, element));
}

void F_LayerBackgroundDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    DestroyElementArg(result, argc, args, "layer_background_destroy");
}

void F_LayerBackgroundVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFlag(result, argc, args, "layer_background_visible", &CBackHox2::visible);
}

void F_LayerBackgroundHtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFlag(result, argc, args, "layer_background_htiled", &CBackHox2::htiled);
}

void F_LayerBackgroundVtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFlag(result, argc, args, "layer_background_vtiled", &CBackHox2::vtiled);
}

void F_LayerBackgroundStretch(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFlag(result, argc, args, "layer_background_stretch", &CBackHox2::stretch);
}

void F_LayerBackgroundXscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFloat(result, argc, args, "layer_background_xscale", &CBackHox2::xscale);
}

void F_LayerBackgroundYscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFloat(result, argc, args, "layer_background_yscale", &CBackHox2::yscale);
}

void F_LayerBackgroundAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFloat(result, argc, args, "layer_background_alpha", &CBackHox2::alpha);
}

void F_LayerBackgroundSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundFloat(result, argc, args, "layer_background_speed", &CBackHox2::imageSpeed);
}

void F_LayerBackgroundBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CBackHox2* back = BackgroundOf(argc, args, 2, "layer_background_blend");
    if (back != nullptr) back->blend = static_cast<uint32_t>(ZubGetInt32(args, 1));
}

void F_LayerBackgroundSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CBackHox2* back = BackgroundOf(argc, args, 2, "layer_background_sprite");
    if (back != nullptr) back->index = ZubGetRef(args, 1, REF_SPRITE, 0, nullptr, true);
}

void F_LayerBackgroundIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CBackHox2* back = BackgroundOf(argc, args, 2, "layer_background_index");
    if (back == nullptr) return;
    const float value = ZubGetFloat(args, 1);
    const int frames = SpriteFrames(back->index);
    back->imageIndex = frames > 0 ? fwrap(value, static_cast<float>(frames)) : value;
}

void F_LayerBackgroundGetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFlag(result, argc, args, "layer_background_get_visible", &CBackHox2::visible);
}

void F_LayerBackgroundGetHtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFlag(result, argc, args, "layer_background_get_htiled", &CBackHox2::htiled);
}

void F_LayerBackgroundGetVtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFlag(result, argc, args, "layer_background_get_vtiled", &CBackHox2::vtiled);
}

void F_LayerBackgroundGetStretch(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFlag(result, argc, args, "layer_background_get_stretch", &CBackHox2::stretch);
}

void F_LayerBackgroundGetSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetRef(result, REF_SPRITE, -1);
    const CBackHox2* back = BackgroundOf(argc, args, 1, "layer_background_get_sprite");
    if (back != nullptr) Layer_SetRef(result, REF_SPRITE, back->index);
}

void F_LayerBackgroundGetXscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFloat(result, argc, args, "layer_background_get_xscale", &CBackHox2::xscale);
}

void F_LayerBackgroundGetYscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFloat(result, argc, args, "layer_background_get_yscale", &CBackHox2::yscale);
}

void F_LayerBackgroundGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFloat(result, argc, args, "layer_background_get_alpha", &CBackHox2::alpha);
}

void F_LayerBackgroundGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFloat(result, argc, args, "layer_background_get_index", &CBackHox2::imageIndex);
}

void F_LayerBackgroundGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundFloat(result, argc, args, "layer_background_get_speed", &CBackHox2::imageSpeed);
}

void F_LayerBackgroundGetBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    const CBackHox2* back = BackgroundOf(argc, args, 1, "layer_background_get_blend");
    if (back != nullptr) Layer_SetReal(result, back->blend);
}

// ---- sprite elements ----

void _SetLayerSpriteImageIndex(CLayerSpriteElement* element, float index)
{
    const CSprite* sprite = Sprite_Data(element->m_spriteIndex);
    const CSequenceBaseTrack* track = sprite != nullptr ? sprite->FramesTrack() : nullptr;
    if (track != nullptr) {
        index = fwrap(index, static_cast<float>(track->getKeyframeCount()));
        const float whole = std::floor(index);
        const CSequenceKeyframe& key = track->m_keyframes[static_cast<size_t>(whole)];
        element->m_sequencePos = key.m_key + (index - whole) * key.m_length;
    }
    element->m_imageIndex = index;
}

void F_LayerSpriteGetID(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CLayer* layer = LayerOf(argc, args, 2, "layer_sprite_get_id");
    if (layer == nullptr) return;
    const CLayerElementBase* found = CLayerManager::GetElementFromName(layer, ZubGetString(args, 1));
    if (found != nullptr && found->Kind() == eLayerElementType_Sprite) Layer_SetReal(result, found->m_id);
}

void F_LayerSpriteExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, 0.0);
    if (LayerHoldsElement(argc, args, "layer_sprite_exists", eLayerElementType_Sprite)) Layer_SetReal(result, 1.0);
}

void F_LayerSpriteCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CRoom* room = nullptr;
    if (!Layer_CheckArgCount(argc, 4, "layer_sprite_create")) return;
    CLayer* layer = LayerArg(args, &room);
    if (layer == nullptr) {
        ZubError("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    const int32_t spriteIndex = ZubGetInt32(args, 3);
    const float x = ZubGetFloat(args, 1);
    const float y = ZubGetFloat(args, 2);
    CLayerSpriteElement* element = CLayerManager::GetNewSpriteElement();
    element->m_spriteIndex = spriteIndex;
    element->m_x = x;
    element->m_y = y;
    Layer_SetReal(result, Layer_AddNewElement(room, layer, element));
}

void F_LayerSpriteDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    DestroyElementArg(result, argc, args, "layer_sprite_destroy");
}

void F_LayerSpriteChange(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CLayerSpriteElement* sprite = SpriteOf(argc, args, 2, "layer_sprite_change");
    if (sprite != nullptr) sprite->m_spriteIndex = ZubGetInt32(args, 1);
}

void F_LayerSpriteIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, 0.0);
    CLayerSpriteElement* sprite = SpriteOf(argc, args, 2, "layer_sprite_index");
    if (sprite != nullptr) _SetLayerSpriteImageIndex(sprite, ZubGetFloat(args, 1));
}

void F_LayerSpriteSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSpriteFloat(result, argc, args, "layer_sprite_speed", &CLayerSpriteElement::m_imageSpeed);
}

void F_LayerSpriteXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSpriteFloat(result, argc, args, "layer_sprite_xscale", &CLayerSpriteElement::m_imageScaleX);
}

void F_LayerSpriteYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSpriteFloat(result, argc, args, "layer_sprite_yscale", &CLayerSpriteElement::m_imageScaleY);
}

void F_LayerSpriteAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSpriteFloat(result, argc, args, "layer_sprite_angle", &CLayerSpriteElement::m_imageAngle);
}

void F_LayerSpriteAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSpriteFloat(result, argc, args, "layer_sprite_alpha", &CLayerSpriteElement::m_imageAlpha);
}

void F_LayerSpriteBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CLayerSpriteElement* sprite = SpriteOf(argc, args, 2, "layer_sprite_blend");
    if (sprite != nullptr) sprite->m_imageBlend = static_cast<uint32_t>(ZubGetInt32(args, 1));
}

void F_LayerSpriteX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    MoveSprite(result, argc, args, &CLayerSpriteElement::m_x);
}

void F_LayerSpriteY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    MoveSprite(result, argc, args, &CLayerSpriteElement::m_y);
}

void F_LayerSpriteGetSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    const CLayerSpriteElement* sprite = SpriteOf(argc, args, 1, "layer_sprite_get_sprite");
    if (sprite != nullptr) Layer_SetReal(result, sprite->m_spriteIndex);
}

void F_LayerSpriteGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_index", &CLayerSpriteElement::m_imageIndex);
}

void F_LayerSpriteGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_speed", &CLayerSpriteElement::m_imageSpeed);
}

void F_LayerSpriteGetXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_xscale", &CLayerSpriteElement::m_imageScaleX);
}

void F_LayerSpriteGetYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_yscale", &CLayerSpriteElement::m_imageScaleY);
}

void F_LayerSpriteGetAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_angle", &CLayerSpriteElement::m_imageAngle);
}

void F_LayerSpriteGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_alpha", &CLayerSpriteElement::m_imageAlpha);
}

void F_LayerSpriteGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_x", &CLayerSpriteElement::m_x);
}

void F_LayerSpriteGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSpriteFloat(result, argc, args, "layer_sprite_get_y", &CLayerSpriteElement::m_y);
}

void F_LayerSpriteGetBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    const CLayerSpriteElement* sprite = SpriteOf(argc, args, 1, "layer_sprite_get_blend");
    if (sprite != nullptr) Layer_SetReal(result, sprite->m_imageBlend);
}
