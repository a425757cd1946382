#include "Files/Run/Run_Command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Collision_Query.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Window.h"

bool g_InEndGame = false;

namespace {

// Bits that mark an instance made by a sequence.
constexpr uint32_t INSTANCE_SEQUENCE_OWNED = INSTANCE_IN_SEQUENCE;
// Set before the Destroy event so a second destroy does nothing.
constexpr uint32_t INSTANCE_DESTROY_BEGUN = INSTANCE_DESTROY_EVENT_DUE;
constexpr float COMMAND_PI = 3.1415927f;

CInstance* AsInstance(ZubObjectBase* object) {
    return object != nullptr && object->m_kind == OBJECT_KIND_CINSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

CInstance* SelfInstance(ZubObjectBase* object) {
    CInstance* instance = AsInstance(object);
    if (instance == nullptr) ZubError("current self is not an instance");
    return instance;
}

bool ObjectMissing(int object, const char* report) {
    if (Object_Exists(object)) return false;
    ZubError("%s%d", report, object);
    return true;
}

void SetOwner(CInstance* instance, ZubObjectBase* sequence) {
    if (sequence == nullptr) return;
    instance->i_sequenceinstance = sequence;
    instance->i_flags |= INSTANCE_SEQUENCE_OWNED;
    DeterminePotentialRoot(instance, sequence);
}

// PreCreate, the variables, the created flag and Create; the rest only when
// PreCreate was dispatched, if asked.
void RunCreation(CInstance* instance, ZubObjectBase* vars, bool onlyAfterPreCreate) {
    const bool dispatched = Perform_Event(instance, instance, EVENT_PRE_CREATE, 0);
    if (onlyAfterPreCreate && !dispatched) return;
    ShallowCopyVars(instance, vars);
    instance->i_flags |= INSTANCE_CREATED;
    Perform_Event(instance, instance, EVENT_CREATE, 0);
}

CInstance* CreateOnLayer(int object, float x, float y, CLayer* layer, ZubObjectBase* sequence, ZubObjectBase* vars) {
    CInstance* instance = Run_Room->AddInstance(x, y, layer, object);
    if (instance == nullptr) return nullptr;
    SetOwner(instance, sequence);
    RunCreation(instance, vars, true);
    return instance;
}

void MarkDestroyed(CInstance* instance) {
    instance->i_flags |= INSTANCE_MARKED;
    ++g_InstanceMarkedCount;
    if ((instance->i_flags & INSTANCE_DEACTIVATED) != 0)
        g_DeactiveListDirty = true;
    else
        g_ActiveListDirty = true;
}

// Each active instance whose precise shape holds the point.
template <class Act>
void ForEachAt(float x, float y, Act act) {
    if (Run_Room == nullptr) return;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if (instance->Collision_Point(x, y, true)) act(instance);
        instance = next;
    }
}

float SnapAxis(float value, float grid) {
    if (grid <= 0.0f) return value;
    return std::nearbyint(value / grid) * grid;
}

bool TestFree(CInstance* instance, float x, float y, bool all) {
    return all ? Command_IsEmpty(instance, TARGET_ALL, x, y) : Command_IsFree(instance, x, y);
}

// The step of a contact move and its number of steps.
struct ContactSteps {
    float dx, dy;
    int count;
};

ContactSteps StepsOf(float direction, float maximum) {
    const float radians = direction * COMMAND_PI / 180.0f;
    const int count = maximum > 0.0f ? static_cast<int>(std::nearbyint(maximum)) : 1000;
    return {std::cos(radians), -std::sin(radians), count};
}

void Reverse(CInstance* instance, bool horizontal, bool vertical) {
    if (horizontal) instance->SetHspeed(-instance->i_hspeed);
    if (vertical) instance->SetVspeed(-instance->i_vspeed);
}

void SimpleBounce(CInstance* instance, bool all, float x0, float y0) {
    const bool a = TestFree(instance, x0 + instance->i_hspeed, y0, all);
    const bool b = TestFree(instance, instance->i_x, instance->i_y + instance->i_vspeed, all);
    const bool c = TestFree(instance, instance->i_x + instance->i_hspeed, instance->i_y + instance->i_vspeed, all);
    if ((!a && !b) || (a && b && !c))
        Reverse(instance, true, true);
    else if (b && !a)
        Reverse(instance, true, false);
    else if (a && !b)
        Reverse(instance, false, true);
}

void AdvancedBounce(CInstance* instance, bool all, float x0, float y0, bool contact) {
    const float base = std::nearbyint(instance->i_direction / 10.0f) * 10.0f;
    const auto probe = [&](float angle) {
        const float radians = angle * COMMAND_PI / 180.0f;
        return TestFree(instance, x0 + instance->i_speed * std::cos(radians),
                        y0 - instance->i_speed * std::sin(radians), all);
    };
    float lo = base - 10.0f;
    while (!probe(lo)) {
        contact = true;
        if (lo <= base - 350.0f) break;
        lo -= 10.0f;
    }
    float hi = base + 10.0f;
    if (probe(hi)) {
        if (contact) instance->SetDirection(lo + hi + 180.0f - base);
        return;
    }
    while (hi < base + 350.0f) {
        hi += 10.0f;
        if (probe(hi)) break;
    }
    instance->SetDirection(lo + hi + 180.0f - base);
}

bool GameEnding() { return New_Room == ROOM_GAME_END || New_Room == ROOM_GAME_ABORT; }

}  // namespace

CInstance* Command_Create(int object, float x, float y) {
    if (Run_Room == nullptr) return nullptr;
    if (ObjectMissing(object, "Creating instance for non-existing object: ")) return nullptr;
    CInstance* instance = Run_Room->AddInstance(x, y, object);
    RunCreation(instance, nullptr, false);
    return instance;
}

CInstance* Command_Create_Depth(int object, float x, float y, int depth, ZubObjectBase* sequence,
                                ZubObjectBase* vars) {
    if (Run_Room == nullptr) return nullptr;
    if (ObjectMissing(object, "Creating instance for non-existing object: ")) return nullptr;
    CInstance* instance = Run_Room->AddInstance(x, y, object, depth);
    if (instance == nullptr) return nullptr;
    SetOwner(instance, sequence);
    RunCreation(instance, vars, false);
    return instance;
}

CInstance* Command_Create_Layer(int object, float x, float y, int layer, ZubObjectBase* sequence,
                                ZubObjectBase* vars) {
    if (ObjectMissing(object, "Creating instance for non-existing object: ")) return nullptr;
    CLayer* found = CLayerManager::GetLayerFromID(Run_Room, layer);
    if (found == nullptr) {
        ZubError("instance_create_layer :: specified layer (%d) does not exist", layer);
        return nullptr;
    }
    return CreateOnLayer(object, x, y, found, sequence, vars);
}

CInstance* Command_Create_Layer(int object, float x, float y, const char* layer, ZubObjectBase* sequence,
                                ZubObjectBase* vars) {
    if (ObjectMissing(object, "Creating instance for non-existing object: ")) return nullptr;
    CLayer* found = CLayerManager::GetLayerFromName(Run_Room, layer);
    if (found == nullptr) {
        ZubError("instance_create_layer :: specified layer \"%s\" does not exist", layer != nullptr ? layer : "");
        return nullptr;
    }
    return CreateOnLayer(object, x, y, found, sequence, vars);
}

void ShallowCopyVars(ZubObjectBase* destination, ZubObjectBase* source) {
    if (source == nullptr || source->m_zubvarsMap == nullptr) return;
    std::vector<int> slots;
    const StructVarsMap& map = *source->m_zubvarsMap;
    for (int i = 0; i < map.m_curSize; ++i)
        if (map.m_elements[i].hash != 0) slots.push_back(map.m_elements[i].k);
    std::sort(slots.begin(), slots.end());
    for (const int slot : slots) {
        RValue* value = source->InternalReadZubVar(slot);
        if (value == nullptr || !Variable_SetValue_Direct(destination, slot, ARRAY_INDEX_NO_INDEX, value)) continue;
        const RValue* copied = destination->InternalReadZubVar(slot);
        if (copied == nullptr || copied->Kind() != VALUE_OBJECT || copied->pObj == nullptr ||
            copied->pObj->m_kind != OBJECT_KIND_SCRIPTREF)
            continue;
        auto* method = static_cast<CScriptRef*>(copied->pObj);
        if (!method->IsBound() || method->m_boundSelf.pObj != source) continue;
        method->Bind(destination);
        DeterminePotentialRoot(destination, method);
    }
}

void Command_Destroy(ZubObjectBase* object) {
    CInstance* instance = AsInstance(object);
    if (instance == nullptr) {
        ZubError("not an instance");
        return;
    }
    if ((instance->i_flags & INSTANCE_DESTROY_BEGUN) != 0) return;
    instance->i_flags |= INSTANCE_DESTROY_BEGUN;
    Perform_Event(instance, instance, EVENT_DESTROY, 0);
    Perform_Event(instance, instance, EVENT_CLEANUP, 0);
    MarkDestroyed(instance);
}

void Command_DestroyAt(float x, float y) {
    ForEachAt(x, y, [](CInstance* instance) { Command_Destroy(instance); });
}

void Command_Change(ZubObjectBase* object, int type, bool performEvents) {
    if (ObjectMissing(type, "Asking to change into non-existing object: ")) return;
    CInstance* instance = AsInstance(object);
    if (instance != nullptr && instance->i_objindex == type) return;
    if (instance == nullptr) {
        ZubError("not an instance");
        return;
    }
    if (!performEvents) {
        instance->ChangeObjectIndex(type);
        return;
    }
    if ((instance->i_flags & INSTANCE_DESTROY_BEGUN) == 0) {
        Perform_Event(instance, instance, EVENT_DESTROY, 0);
        Perform_Event(instance, instance, EVENT_CLEANUP, 0);
    }
    instance->ChangeObjectIndex(type);
    Perform_Event(instance, instance, EVENT_PRE_CREATE, 0);
    Perform_Event(instance, instance, EVENT_CREATE, 0);
}

void Command_ChangeAt(float x, float y, int type, bool performEvents) {
    if (ObjectMissing(type, "Asking to change into non-existing object: ")) return;
    ForEachAt(x, y, [&](CInstance* instance) { Command_Change(instance, type, performEvents); });
}

void Command_SetSprite(CInstance* instance, int sprite) {
    if (!Sprite_Exists(sprite)) {
        ZubError("Setting instance to non-existing sprite: %d", sprite);
        return;
    }
    instance->SetSpriteIndex(sprite);
}

void Command_Snap(ZubObjectBase* object, float hgrid, float vgrid) {
    CInstance* instance = SelfInstance(object);
    if (instance == nullptr) return;
    instance->SetPosition(SnapAxis(instance->i_x, hgrid), SnapAxis(instance->i_y, vgrid));
}

void Command_Wrap(ZubObjectBase* object, bool horizontal, bool vertical) {
    CInstance* instance = SelfInstance(object);
    if (instance == nullptr || Run_Room == nullptr) return;
    float w = 0.0f, h = 0.0f;
    if (const CSprite* sprite = Sprite_Data(instance->i_spriteindex)) {
        w = static_cast<float>(sprite->width) * instance->i_imagescalex;
        h = static_cast<float>(sprite->height) * instance->i_imagescaley;
    }
    const auto wrap = [](float position, float speed, float size, float margin, const auto& readSpeed) {
        if (speed < 0.0f && position < 0.0f) position += size + margin;
        if (readSpeed() > 0.0f && position >= size) position -= size + margin;
        return position;
    };
    const float roomW = static_cast<float>(Run_Room->m_width), roomH = static_cast<float>(Run_Room->m_height);
    float x = instance->i_x, y = instance->i_y;
    if (horizontal) x = wrap(x, instance->i_hspeed, roomW, w, [&] { return instance->i_hspeed; });
    if (vertical) y = wrap(y, instance->i_vspeed, roomH, h, [&] { return instance->i_vspeed; });
    instance->SetPosition(x, y);
}

void Command_MoveTowards(CInstance* instance, float x, float y, float speed) {
    instance->SetHspeed(x - instance->i_x);
    instance->SetVspeed(y - instance->i_y);
    instance->SetSpeed(speed);
}

void Command_MoveContact(ZubObjectBase* object, bool all, float direction, float maximum) {
    CInstance* instance = SelfInstance(object);
    if (instance == nullptr) return;
    const ContactSteps steps = StepsOf(direction, maximum);
    if (!TestFree(instance, instance->i_x, instance->i_y, all)) return;
    for (int i = 0; i < steps.count; ++i) {
        const float x = instance->i_x + steps.dx, y = instance->i_y + steps.dy;
        if (!TestFree(instance, x, y, all)) return;
        instance->SetPosition(x, y);
    }
}

void Command_MoveOutside(ZubObjectBase* object, bool all, float direction, float maximum) {
    CInstance* instance = SelfInstance(object);
    if (instance == nullptr) return;
    const ContactSteps steps = StepsOf(direction, maximum);
    if (steps.count < 1 || TestFree(instance, instance->i_x, instance->i_y, all)) return;
    for (int i = 0; i < steps.count; ++i) {
        instance->SetPosition(instance->i_x + steps.dx, instance->i_y + steps.dy);
        if (TestFree(instance, instance->i_x, instance->i_y, all)) return;
    }
}

void Command_Bounce(ZubObjectBase* object, bool advanced, bool all) {
    CInstance* instance = SelfInstance(object);
    if (instance == nullptr) return;
    bool contact = false;
    if (!TestFree(instance, instance->i_x, instance->i_y, all)) {
        instance->SetPosition(instance->i_xprevious, instance->i_yprevious);
        contact = true;
    }
    const float x0 = instance->i_x, y0 = instance->i_y;
    if (advanced)
        AdvancedBounce(instance, all, x0, y0, contact);
    else
        SimpleBounce(instance, all, x0, y0);
}

void Command_GotoRoom(int room) {
    if (GameEnding()) {
        dbg_csol.Output("Unable to change room when exiting the game\n");
        return;
    }
    New_Room = room;
    Transition_Kind = 0;
    if (Room_Exists(room)) return;
    New_Room = ROOM_GAME_ABORT;  // the report may throw
    ZubError("Unexisting room number: %d", room);
}

void Command_PreviousRoom() {
    if (Current_Room == Room_First()) {
        New_Room = ROOM_GAME_ABORT;
        ZubError("Moving to previous room before the first room.");
        return;
    }
    Command_GotoRoom(Room_Previous(Current_Room));
}

void Command_NextRoom() {
    if (Current_Room == Room_Last()) {
        New_Room = ROOM_GAME_ABORT;
        ZubError("Moving to next room after the last room.");
        return;
    }
    Command_GotoRoom(Room_Next(Current_Room));
}

void Command_CurrentRoom() { Command_GotoRoom(Current_Room); }

void Command_EndGame() {
    g_InEndGame = true;
    for (int i = 0; i < g_numGameEndScripts; ++i) {
        CCode code(g_pGameEndScripts[i], false);
        auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        Code_Execute(global, global, &code, &result, false);
        FREE_RValue(&result);
    }
    g_numGameEndScripts = -1;
    g_InEndGame = false;
    New_Room = ROOM_GAME_END;
}

void Command_RestartGame() { New_Room = ROOM_GAME_RESTART; }

void Command_ScreenShot(const char* name) {
    if (name == nullptr || *name == '\0') {
        ZubError("Trying to save screen to empty image file name.");
        return;
    }
    int width = wind_regionwidth, height = wind_regionheight;
    eTextureFormat format = eTextureFormat_A8R8G8B8;
    uint8_t* pixels = Graphics::GrabScreenRect(width, height, 0, 0, &width, &height, &format);
    if (pixels == nullptr) return;
    if (format == eTextureFormat_A8R8G8B8)
        WritePNG32(name, pixels, width, height, nullptr);
    else
        ZubError("Command_ScreenShot() trying to save screen from surface with unsupported format %s",
                 GetSurfaceFormatName(format));
    MemoryManager::Free(pixels, false);
}
