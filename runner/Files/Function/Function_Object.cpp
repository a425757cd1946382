#include "Files/Function/Function_Object.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Tags/TagManager.h"

namespace {

constexpr uint32_t kObjectRef = AssetRef(eAssetType_Object);
constexpr uint32_t kSpriteRef = AssetRef(eAssetType_Sprite);
constexpr uint32_t kRoomRef = AssetRef(eAssetType_Room);

CObjectHox* ObjectArg(RValue* args, int index) {
    return Object_Data(AssetArgBounded(args, index, eAssetType_Object, g_ObjectNumber));
}

int RoomArg(RValue* args, int index) { return AssetArgBounded(args, index, eAssetType_Room, Room_Number()); }

void FlagQuery(RValue& result, RValue* args, uint32_t flag) {
    const CObjectHox* type = ObjectArg(args, 0);
    SetResultReal(result, type != nullptr && (type->m_flags & flag) != 0 ? 1.0 : 0.0);
}

void FlagSet(RValue* args, uint32_t flag) {
    CObjectHox* type = ObjectArg(args, 0);
    const bool on = ZubGetBool(args, 1);
    if (type == nullptr) return;
    type->m_flags = on ? type->m_flags | flag : type->m_flags & ~flag;
}

// The view record of the room and view arguments, or null when the room
// has no data, the view is outside 0..7 or its record is missing.
CViewHox* ViewArg(RValue* args) {
    CRoom* room = Room_Data(RoomArg(args, 0));
    const int view = ZubGetInt32(args, 1);
    if (room == nullptr || view < 0 || view >= ROOM_VIEW_COUNT) return nullptr;
    return room->m_Views[view];
}

}  // namespace

void F_ObjectExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultBool(result, Object_Exists(AssetArgForgiving(args, 0, eAssetType_Object)));
}

void F_ObjectGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultString(result, Object_Name(AssetArgUnbounded(args, 0, eAssetType_Object)));
}

void F_ObjectGetSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CObjectHox* type = ObjectArg(args, 0);
    SetResultRef(result, kSpriteRef, type != nullptr ? type->m_spriteIndex : -1);
}

void F_ObjectGetMask(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CObjectHox* type = ObjectArg(args, 0);
    SetResultRef(result, kSpriteRef, type != nullptr ? type->m_maskIndex : -1);
}

void F_ObjectGetParent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CObjectHox* type = ObjectArg(args, 0);
    SetResultRef(result, kObjectRef, type != nullptr ? type->m_parentObjectIndex : -1);
}

void F_ObjectGetSolid(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FlagQuery(result, args, OBJECT_FLAG_SOLID);
}

void F_ObjectGetVisible(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FlagQuery(result, args, OBJECT_FLAG_VISIBLE);
}

void F_ObjectGetPersistent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FlagQuery(result, args, OBJECT_FLAG_PERSISTENT);
}

void F_ObjectGetPhysics(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CObjectHox* type = ObjectArg(args, 0);
    SetResultReal(result, type != nullptr && type->m_physicsObject ? 1.0 : 0.0);
}

void F_ObjectIsAncestor(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, 0.0);
    const CObjectHox* type = ObjectArg(args, 0);
    if (type == nullptr) return;
    const int ancestor = AssetArgBounded(args, 1, eAssetType_Object, g_ObjectNumber);
    for (int guard = 0; type != nullptr && guard <= g_ObjectNumber; ++guard) {
        if (type->m_parentObjectIndex == ancestor) {
            SetResultReal(result, 1.0);
            return;
        }
        type = Object_Data(type->m_parentObjectIndex);
    }
}

void F_ObjectSetSprite(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CObjectHox* type = ObjectArg(args, 0);
    const int sprite = ZubGetInt32(args, 1);
    if (type != nullptr) type->m_spriteIndex = sprite;
}

void F_ObjectSetMask(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CObjectHox* type = ObjectArg(args, 0);
    const int sprite = ZubGetInt32(args, 1);
    if (type != nullptr) type->m_maskIndex = sprite;
}

void F_ObjectSetSolid(RValue&, CInstance*, CInstance*, int, RValue* args) { FlagSet(args, OBJECT_FLAG_SOLID); }

void F_ObjectSetVisible(RValue&, CInstance*, CInstance*, int, RValue* args) { FlagSet(args, OBJECT_FLAG_VISIBLE); }

void F_ObjectSetPersistent(RValue&, CInstance*, CInstance*, int, RValue* args) {
    FlagSet(args, OBJECT_FLAG_PERSISTENT);
}

void F_RoomExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, Room_Exists(AssetArgForgiving(args, 0, eAssetType_Room)) ? 1.0 : 0.0);
}

void F_RoomGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultString(result, Room_Name(AssetArgUnbounded(args, 0, eAssetType_Room)));
}

void F_RoomSetWidth(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CRoom* room = Room_Data(RoomArg(args, 0));
    const int width = ZubGetInt32(args, 1);
    if (room != nullptr) room->m_width = width;
}

void F_RoomSetHeight(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CRoom* room = Room_Data(RoomArg(args, 0));
    const int height = ZubGetInt32(args, 1);
    if (room != nullptr) room->m_height = height;
}

void F_RoomSetPersistent(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CRoom* room = Room_Data(RoomArg(args, 0));
    const bool persistent = ZubGetBool(args, 1);
    if (room != nullptr) room->m_persistent = persistent;
}

void F_RoomSetViewEnabled(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CRoom* room = Room_Data(RoomArg(args, 0));
    const bool enabled = ZubGetBool(args, 1);
    if (room != nullptr) room->m_enableViews = enabled;
}

void F_RoomSetViewport(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CViewHox* view = ViewArg(args);
    const bool visible = ZubGetBool(args, 2);
    const int x = ZubGetInt32(args, 3), y = ZubGetInt32(args, 4);
    const int width = ZubGetInt32(args, 5), height = ZubGetInt32(args, 6);
    if (view == nullptr) return;
    view->m_visible = visible;
    view->m_portX = x, view->m_portY = y, view->m_portW = width, view->m_portH = height;
}

void F_RoomGetViewport(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CViewHox* view = ViewArg(args);
    SetResultEmptyArray(result);
    AppendReal(result, view != nullptr && view->m_visible ? 1.0 : 0.0);
    for (int value : {view != nullptr ? view->m_portX : 0, view != nullptr ? view->m_portY : 0,
                      view != nullptr ? view->m_portW : 0, view != nullptr ? view->m_portH : 0})
        AppendReal(result, value);
}

void F_RoomGetCamera(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CViewHox* view = ViewArg(args);
    SetResultReal(result, view != nullptr ? view->m_cameraId : -1);
}

void F_RoomSetCamera(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CViewHox* view = ViewArg(args);
    const int camera = ZubGetInt32(args, 2);
    if (view != nullptr) view->m_cameraId = camera;
}

void F_RoomAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { SetResultRef(result, kRoomRef, Room_Add()); }

void F_RoomDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultRef(result, kRoomRef, Room_Duplicate(RoomArg(args, 0)));
}

void F_RoomAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int destination = RoomArg(args, 0);
    const int source = RoomArg(args, 1);
    if (!Room_Assign(destination, source)) ZubError("Error assigning a room.");
}

void F_RoomInstanceAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CRoom* room = Room_Data(RoomArg(args, 0));
    const float x = ZubGetFloat(args, 1), y = ZubGetFloat(args, 2);
    const int object = ZubGetInt32(args, 3);
    SetResultRef(result, REF_INSTANCE, room != nullptr ? room->AddInstanceToStorage(x, y, object) : -1);
}

void F_RoomInstanceClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CRoom* room = Room_Data(RoomArg(args, 0))) room->ClearStorageInstances();
}
