// Collision query built-ins: place, position, point, rectangle, circle,
// ellipse and line, each in a single-answer and a list form. A target is an
// instance selector, an instance or object reference, a tilemap reference or
// an array of these tried in order.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Function/Function_TilemapCollision.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Collision_Query.h"
#include "Files/Support/DS_List.h"

namespace {

using Args = RValue*;

constexpr uint32_t REF_TILEMAP = 0x100000C;

bool IsInstance(const ZubObjectBase* object) { return object != nullptr && object->m_kind == OBJECT_KIND_CINSTANCE; }

uint32_t RefCode(const RValue& value) { return static_cast<uint32_t>(static_cast<uint64_t>(value.v64) >> 32); }
int32_t RefIndex(const RValue& value) { return static_cast<int32_t>(value.v64 & 0xFFFFFFFF); }

// One thing a target names: a tilemap element id or an instance selector.
struct TargetPart {
    bool tilemap;
    int32_t id;
    const RValue* value;  // the array element or the target itself
};

TargetPart Part(const RValue& value, const char* message, bool isElement) {
    if (value.Kind() != VALUE_REF) return {false, INT32_RValue(&value), &value};
    const uint32_t code = RefCode(value);
    if (code == REF_TILEMAP) return {true, RefIndex(value), &value};
    if (code != REF_INSTANCE && code != REF_OBJECT && !isElement) ZubError(message, static_cast<int>(code));
    return {false, RefIndex(value), &value};
}

// Visits the parts of a target in order until visit answers true (a hit).
template <class Visit>
bool VisitTarget(const RValue& target, const char* message, Visit visit) {
    if (target.Kind() != VALUE_ARRAY) return visit(Part(target, message, false));
    RefDynamicArrayOfRValue* array = target.pArray;
    if (array == nullptr) return false;
    for (int i = 0; i < array->length; ++i)
        if (visit(Part(array->m_Array[i], message, true))) return true;
    return false;
}

void SetInstance(RValue& result, const CInstance* instance) {
    SetRef(result, REF_INSTANCE, instance != nullptr ? instance->i_id : TARGET_NOONE);
}

// A single answer: the instance found, the tilemap reference hit, or noone.
template <class TestTile, class TestInstances>
void Single(RValue& result, const RValue& target, const char* message, TestTile tile, TestInstances instances) {
    SetRef(result, REF_INSTANCE, TARGET_NOONE);
    VisitTarget(target, message, [&](const TargetPart& part) {
        if (part.tilemap) {
            if (!tile(part.id, nullptr)) return false;
            SetRef(result, REF_TILEMAP, part.id);
            return true;
        }
        CInstance* found = instances(part.id, nullptr);
        if (found != nullptr) SetInstance(result, found);
        return found != nullptr;
    });
}

struct Hit {
    int64_t payload;
    float distance;
};

int64_t InstancePayload(const CInstance* instance) {
    return static_cast<int64_t>((static_cast<uint64_t>(REF_INSTANCE) << 32) |
                                static_cast<uint32_t>(instance != nullptr ? instance->i_id : -1));
}

// Copies the hits into the script's list as references, nearest first when
// ordered.
void AppendCollisionResults(CDS_List& hits, CDS_List& list, bool ordered, float px, float py) {
    std::vector<Hit> records;
    for (int32_t i = 0; i < hits.Size(); ++i) {
        const RValue* hit = hits.GetValue(i);
        if (hit->Kind() == VALUE_REF) {
            records.push_back({hit->v64, 0.0f});
            continue;
        }
        const auto* instance = static_cast<const CInstance*>(hit->ptr);
        const float dx = instance != nullptr ? instance->i_x - px : 0.0f;
        const float dy = instance != nullptr ? instance->i_y - py : 0.0f;
        records.push_back({InstancePayload(instance), dx * dx + dy * dy});
    }
    if (ordered)
        std::stable_sort(records.begin(), records.end(),
                         [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    for (const Hit& record : records) {
        RValue value{};
        value.kind = VALUE_REF;
        value.v64 = record.payload;
        list.Add(&value);
    }
}

// The list form: every hit of every part, then the count of hits.
template <class TestTile, class TestInstances>
void ListForm(RValue& result, const RValue& target, const char* message, CDS_List* list, bool ordered, float px,
              float py, TestTile tile, TestInstances instances) {
    CDS_List hits;
    VisitTarget(target, message, [&](const TargetPart& part) {
        if (part.tilemap) {
            if (tile(part.id, &hits)) {
                RValue value{};
                value.kind = VALUE_REF;
                value.v64 = part.value->v64;
                hits.Add(&value);
            }
        } else {
            instances(part.id, &hits);
        }
        return false;
    });
    const int32_t count = hits.Size();
    AppendCollisionResults(hits, *list, ordered, px, py);
    SetReal(result, count);
}

CDS_List* ListArg(const Args args, int index) { return F_DsListGetCDS(ZubGetInt32(args, index)); }

bool NotMe(CInstance* self, const Args args, int index) { return ZubGetBool(args, index) && IsInstance(self); }

CollisionDomain Domain(CInstance* self) { return GetCollisionDomainForContext(self); }

// -1 and -2 of a plain number become self's and other's ids.
int32_t SelfOrOther(int32_t selector, CInstance* self, CInstance* other) {
    if (selector == TARGET_SELF && self != nullptr) return self->i_id;
    if (selector == TARGET_OTHER && other != nullptr) return other->i_id;
    return selector;
}

bool TreePointHit(CInstance* instance, void* context) {
    auto* query = static_cast<std::pair<int32_t, const float*>*>(context);
    if (CollisionIsRemoved(instance) || !IsInstance(instance) || (instance->i_flags & 0x100003u) != 0) return true;
    const int32_t target = query->first;
    if (target != TARGET_ALL) {
        const bool matches = target >= TARGET_FIRST_ID
                                 ? instance->i_id == target
                                 : instance->i_objindex == target ||
                                       (instance->i_object != nullptr && instance->i_object->IsDecendentOf(target));
        if (!matches) return true;
    }
    if (!instance->Collision_Point(query->second[0], query->second[1], true)) return true;
    query->first = INT32_MIN;  // found
    return false;
}

}  // namespace

// The first hit of self placed at (x, y): a reference payload, or -1.
int64_t PerformColTest(CInstance* self, float x, float y, const RValue& target) {
    int64_t payload = -1;
    VisitTarget(target, "Collision test being called with handle that isn't a tilemap, instance or object %d\n",
                [&](const TargetPart& part) {
                    if (part.tilemap) {
                        if (!Tilemap_InstancePlace(self, x, y, part.id, nullptr, true)) return false;
                        payload = part.value->v64;
                        return true;
                    }
                    CInstance* found = Command_InstancePlace(self, part.id, nullptr, x, y);
                    if (found != nullptr) payload = InstancePayload(found);
                    return found != nullptr;
                });
    return payload;
}

bool ZubKez_place_free(CInstance* self, float x, float y) { return Command_IsFree(self, x, y); }

bool ZubKez_position_meeting(CInstance* self, CInstance* other, int32_t target, float x, float y) {
    target = SelfOrOther(target, self, other);
    const CollisionDomain domain = Domain(self);
    const int path = ShouldUseFastCollision(target, nullptr);
    if (path == 2) return Command_ObjectAt(x, y, domain, target);
    if (path != 1) return false;
    UpdateTree();
    const float point[2] = {x, y};
    std::pair<int32_t, const float*> query{target, point};
    CollisionTree::Rect rect{x, y, x, y};
    if (g_Collision_Compatibility_Mode) rect = {std::trunc(x), std::trunc(y), std::trunc(x), std::trunc(y)};
    CollisionTree* tree = GetCollisionTreeForDomain(domain);
    int found = 0;
    {
        CollisionTreeBusy busy(tree);
        tree->Search(tree->m_root, &rect, found, TreePointHit, &query);
    }
    return query.first == INT32_MIN;
}

void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, Args args) {
    SetReal(result, Command_IsFree(self, ZubGetFloat(args, 0), ZubGetFloat(args, 1)) ? 1.0 : 0.0);
}

void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int argc, Args args) {
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    if (argc >= 3)
        SetReal(result, PerformColTest(self, x, y, args[2]) == -1 ? 1.0 : 0.0);
    else
        SetReal(result, Command_IsEmpty(self, TARGET_ALL, x, y) ? 1.0 : 0.0);
}

void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, Args args) {
    if (args[2].kind == VALUE_REAL) args[2].val = SelfOrOther(static_cast<int32_t>(args[2].val), self, other);
    SetReal(result, PerformColTest(self, ZubGetFloat(args, 0), ZubGetFloat(args, 1), args[2]) != -1 ? 1.0 : 0.0);
}

void F_InstancePlace(RValue& result, CInstance* self, CInstance*, int, Args args) {
    const int64_t payload = PerformColTest(self, ZubGetFloat(args, 0), ZubGetFloat(args, 1), args[2]);
    SetRef(result, REF_INSTANCE, TARGET_NOONE);
    if (payload != -1) SetRef(result, static_cast<uint32_t>(static_cast<uint64_t>(payload) >> 32),
                              static_cast<int32_t>(payload & 0xFFFFFFFF));
}

void F_InstancePlaceList(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CDS_List* list = ListArg(args, 3);
    if (list == nullptr) return;
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    ListForm(
        result, args[2], "instance_place_list being called with handle that isn't a tilemap, instance or object %d\n",
        list, ZubGetBool(args, 4), x, y, [&](int32_t id, CDS_List* hits) {
            return Tilemap_InstancePlace(self, x, y, id, hits, true);
        },
        [&](int32_t selector, CDS_List* hits) { return Command_InstancePlace(self, selector, hits, x, y); });
}

void F_InstancePosition(RValue& result, CInstance* self, CInstance*, int, Args args) {
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    Single(
        result, args[2], "instance_position being called with handle that isn't a tilemap, instance or object %d\n",
        [&](int32_t id, CDS_List* hits) { return Tilemap_PointPlace(x, y, id, hits); },
        [&](int32_t selector, CDS_List* hits) { return Command_InstancePosition(x, y, Domain(self), selector, hits); });
}

void F_InstancePositionList(RValue& result, CInstance* self, CInstance*, int argc, Args args) {
    CDS_List* list = ListArg(args, 3);
    if (list == nullptr) return;
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    ListForm(
        result, args[2],
        "instance_position_list being called with handle that isn't a tilemap, instance or object %d\n", list,
        argc >= 5 && ZubGetBool(args, 4), x, y, [&](int32_t id, CDS_List* hits) { return Tilemap_PointPlace(x, y, id, hits); },
        [&](int32_t selector, CDS_List* hits) { return Command_InstancePosition(x, y, Domain(self), selector, hits); });
}

void F_PositionEmpty(RValue& result, CInstance* self, CInstance*, int, Args args) {
    SetReal(result, Command_ObjectAt(ZubGetFloat(args, 0), ZubGetFloat(args, 1), Domain(self), TARGET_ALL) ? 0.0 : 1.0);
}

void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int, Args args) {
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    const bool hit = VisitTarget(
        args[2], "position_meeting being called with handle that isn't a tilemap, instance or object %d\n",
        [&](const TargetPart& part) {
            if (part.tilemap) return Tilemap_PointPlace(x, y, part.id, nullptr);
            return Command_CollisionPoint(self, x, y, SelfOrOther(part.id, self, other), true, false, nullptr) !=
                   nullptr;
        });
    SetReal(result, hit ? 1.0 : 0.0);
}

void F_CollisionPoint(RValue& result, CInstance* self, CInstance*, int, Args args) {
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    const bool precise = ZubGetBool(args, 3), notme = NotMe(self, args, 4);
    Single(
        result, args[2], "collision_point being called with handle that isn't a tilemap, instance or object %d\n",
        [&](int32_t id, CDS_List* hits) { return Tilemap_PointPlace(x, y, id, hits); },
        [&](int32_t selector, CDS_List* hits) {
            return Command_CollisionPoint(self, x, y, selector, precise, notme, hits);
        });
}

void F_CollisionPointList(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CDS_List* list = ListArg(args, 5);
    if (list == nullptr) return;
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    const bool precise = ZubGetBool(args, 3), notme = NotMe(self, args, 4);
    ListForm(
        result, args[2], "collision_point_list being called with handle that isn't a tilemap, instance or object %d\n",
        list, ZubGetBool(args, 6), x, y, [&](int32_t id, CDS_List* hits) { return Tilemap_PointPlace(x, y, id, hits); },
        [&](int32_t selector, CDS_List* hits) {
            return Command_CollisionPoint(self, x, y, selector, precise, notme, hits);
        });
}

namespace {

// The shape forms share their argument layout: four coordinates, target,
// prec, notme [, list, ordered].
struct ShapeArgs {
    float x1, y1, x2, y2;
    bool precise, notme;
};

ShapeArgs ReadShape(CInstance* self, const Args args) {
    return {ZubGetFloat(args, 0), ZubGetFloat(args, 1), ZubGetFloat(args, 2), ZubGetFloat(args, 3),
            ZubGetBool(args, 5),  NotMe(self, args, 6)};
}

ShapeArgs ReadCircle(CInstance* self, const Args args) {
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1), r = ZubGetFloat(args, 2);
    return {x - r, y - r, x + r, y + r, ZubGetBool(args, 4), NotMe(self, args, 5)};
}

template <class Command, class Tile>
void ShapeSingle(RValue& result, CInstance* self, const RValue& target, const ShapeArgs& s, const char* message,
                 Command command, Tile tile) {
    Single(
        result, target, message, [&](int32_t id, CDS_List* hits) { return tile(id, s, hits); },
        [&](int32_t selector, CDS_List* hits) { return command(self, s, selector, hits); });
}

template <class Command, class Tile>
void ShapeList(RValue& result, CInstance* self, const RValue& target, const ShapeArgs& s, CDS_List* list,
               bool ordered, float px, float py, const char* message, Command command, Tile tile) {
    ListForm(
        result, target, message, list, ordered, px, py, [&](int32_t id, CDS_List* hits) { return tile(id, s, hits); },
        [&](int32_t selector, CDS_List* hits) { return command(self, s, selector, hits); });
}

CInstance* RectangleCommand(CInstance* self, const ShapeArgs& s, int32_t selector, CDS_List* hits) {
    return Command_CollisionRectangle(self, s.x1, s.y1, s.x2, s.y2, Domain(self), selector, s.precise, s.notme, hits);
}
CInstance* EllipseCommand(CInstance* self, const ShapeArgs& s, int32_t selector, CDS_List* hits) {
    return Command_CollisionEllipse(self, s.x1, s.y1, s.x2, s.y2, selector, s.precise, s.notme, hits);
}
CInstance* LineCommand(CInstance* self, const ShapeArgs& s, int32_t selector, CDS_List* hits) {
    return Command_CollisionLine(self, s.x1, s.y1, s.x2, s.y2, Domain(self), selector, s.precise, s.notme, hits);
}
bool RectangleTile(int32_t id, const ShapeArgs& s, CDS_List* hits) {
    return Tilemap_CollisionRect(s.x1, s.y1, s.x2, s.y2, id, s.precise, hits);
}
bool EllipseTile(int32_t id, const ShapeArgs& s, CDS_List* hits) {
    return Tilemap_CollisionEllipse(s.x1, s.y1, s.x2, s.y2, id, s.precise, hits);
}
bool LineTile(int32_t id, const ShapeArgs& s, CDS_List* hits) {
    return Tilemap_CollisionLine(s.x1, s.y1, s.x2, s.y2, id, s.precise, hits);
}

constexpr const char* kHandleError = "Collision test being called with handle that isn't a tilemap, instance or object %d\n";

}  // namespace

void F_CollisionRectangle(RValue& result, CInstance* self, CInstance*, int, Args args) {
    ShapeSingle(result, self, args[4], ReadShape(self, args),
                "collision_rectangle being called with handle that isn't a tilemap, instance or object %d\n",
                RectangleCommand, RectangleTile);
}

void F_CollisionRectangleList(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CDS_List* list = ListArg(args, 7);
    if (list == nullptr) return;
    const ShapeArgs s = ReadShape(self, args);
    ShapeList(result, self, args[4], s, list, ZubGetBool(args, 8), (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2,
              "collision_rectangle_list being called with handle that isn't a tilemap, instance or object %d\n",
              RectangleCommand, RectangleTile);
}

void F_CollisionCircle(RValue& result, CInstance* self, CInstance*, int, Args args) {
    ShapeSingle(result, self, args[3], ReadCircle(self, args), kHandleError, EllipseCommand, EllipseTile);
}

void F_CollisionCircleList(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CDS_List* list = ListArg(args, 6);
    if (list == nullptr) return;
    ShapeList(result, self, args[3], ReadCircle(self, args), list, ZubGetBool(args, 7), ZubGetFloat(args, 0),
              ZubGetFloat(args, 1), kHandleError, EllipseCommand, EllipseTile);
}

void F_CollisionEllipse(RValue& result, CInstance* self, CInstance*, int, Args args) {
    ShapeSingle(result, self, args[4], ReadShape(self, args), kHandleError, EllipseCommand, EllipseTile);
}

void F_CollisionEllipseList(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CDS_List* list = ListArg(args, 7);
    if (list == nullptr) return;
    const ShapeArgs s = ReadShape(self, args);
    ShapeList(result, self, args[4], s, list, ZubGetBool(args, 8), (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2,
              kHandleError, EllipseCommand, EllipseTile);
}

void F_CollisionLine(RValue& result, CInstance* self, CInstance*, int, Args args) {
    ShapeSingle(result, self, args[4], ReadShape(self, args),
                "collision_line being called with handle that isn't a tilemap, instance or object %d\n", LineCommand,
                LineTile);
}

void F_CollisionLineList(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CDS_List* list = ListArg(args, 7);
    if (list == nullptr) return;
    const ShapeArgs s = ReadShape(self, args);
    ShapeList(result, self, args[4], s, list, ZubGetBool(args, 8), s.x1, s.y1,
              "collision_line_list being called with handle that isn't a tilemap, instance or object %d\n",
              LineCommand, LineTile);
}
