#include "Files/Run/Run_Events.h"

#include <memory>
#include <unordered_map>

#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Platform/Thread.h"

HttpRequestRecord* g_pHttpHead = nullptr;
Mutex* g_pHTTPMutex = nullptr;

namespace {

constexpr uint32_t INSTANCE_NOT_DISPATCHABLE = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;
constexpr uint32_t INSTANCE_ON_UI_LAYER = INSTANCE_COLLISION_SPACE1 | INSTANCE_COLLISION_SPACE2;
constexpr uint32_t INSTANCE_WAS_OUTSIDE = 0x2000;

constexpr int FIRST_KEY = 8;
constexpr int KEY_COUNT = 256;
constexpr int NO_KEY = 0;
constexpr int ANY_KEY = 1;

enum : int {
    OTHER_OUTSIDE_ROOM = 0,
    OTHER_INTERSECT_BOUNDARY = 1,
    OTHER_OUTSIDE_VIEW = 40,
    OTHER_BOUNDARY_VIEW = 50,
    ASYNC_FIRST = 60,
    ASYNC_LAST = 80,
    ASYNC_HTTP = 62,
    MOUSE_NO_BUTTON = 3,
    MOUSE_ENTER = 10,
    MOUSE_LEAVE = 11,
    MOUSE_WHEEL_UP = 60,
    MOUSE_WHEEL_DOWN = 61,
};

// Mouse-over state: low two bits 1 inside / 2 outside, next two the change.
constexpr uint16_t MOUSE_OUTSIDE = 2;
std::unordered_map<int32_t, uint16_t> s_mouseOver;

struct AsyncMethod {
    AsyncMethod* next;
    ZubRValue method;
    ZubRValue argument;
};
AsyncMethod* g_pAsyncMethodList = nullptr;
int32_t s_nextRequestId = 0;

// The position of the mouse for this stage: in the room and in the window.
struct MousePoint {
    int roomX, roomY, windowX, windowY;
};
MousePoint s_mouse{};

int64_t TakeStageCounter() { return CInstance::ms_CurrentCreateCounter++; }

bool Dispatchable(const CInstance* instance, int64_t stage) {
    return (instance->i_flags & INSTANCE_NOT_DISPATCHABLE) == 0 && instance->i_createcounter <= stage;
}

// Calls visit(instance) for every dispatchable instance of the types that
// handle (type, number); the type list may grow while it is walked.
template <typename Visit>
void WalkEvent(int type, int number, int64_t stage, Visit&& visit) {
    if (number < 0 || number >= OBJECT_LIST_EVENT_NUMBERS) return;
    for (int i = 0; i < obj_numb_event[type][number]; ++i) {
        CObjectHox* object = Object_Data(obj_has_event[type][number].objects[i]);
        if (object == nullptr) continue;
        for (auto* node = object->m_instances.m_pFirst; node != nullptr;) {
            auto* next = node->m_pNext;
            if (Dispatchable(node->m_pObj, stage)) visit(node->m_pObj);
            node = next;
        }
    }
}

void CommonWalk(int type, int number) {
    WalkEvent(type, number, TakeStageCounter(),
              [type, number](CInstance* instance) { Perform_Event(instance, instance, type, number); });
}

bool HasShape(const CInstance* instance) { return instance->i_spriteindex >= 0 || instance->i_maskindex >= 0; }

bool OnUILayer(const CInstance* instance) { return (instance->i_flags & INSTANCE_ON_UI_LAYER) != 0; }

const CInstanceBBox& BoundingBox(CInstance* instance) {
    instance->Maybe_Compute_BoundingBox(true);
    return instance->i_bbox;
}

bool PointOutsideRoom(const CInstance* instance) {
    return instance->i_x < 0.0f || instance->i_x > static_cast<float>(Run_Room->m_width) || instance->i_y < 0.0f ||
           instance->i_y > static_cast<float>(Run_Room->m_height);
}

bool OutsideRoom(CInstance* instance) {
    if (!HasShape(instance)) return PointOutsideRoom(instance);
    const CInstanceBBox& box = BoundingBox(instance);
    return box.right < 0.0f || box.left > static_cast<float>(Run_Room->m_width) || box.bottom < 0.0f ||
           box.top > static_cast<float>(Run_Room->m_height);
}

bool CrossesBoundary(CInstance* instance) {
    if (!HasShape(instance)) return PointOutsideRoom(instance);
    const CInstanceBBox& box = BoundingBox(instance);
    return box.left < 0.0f || box.right > static_cast<float>(Run_Room->m_width) || box.top < 0.0f ||
           box.bottom > static_cast<float>(Run_Room->m_height);
}

void HandleOutsideRoom() {
    WalkEvent(EVENT_OTHER, OTHER_OUTSIDE_ROOM, TakeStageCounter(), [](CInstance* instance) {
        const bool outside = OutsideRoom(instance);
        if (outside && (instance->i_flags & INSTANCE_WAS_OUTSIDE) == 0)
            Perform_Event(instance, instance, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
        if (outside)
            instance->i_flags |= INSTANCE_WAS_OUTSIDE;
        else
            instance->i_flags &= ~INSTANCE_WAS_OUTSIDE;
    });
}

void HandleIntersectBoundary() {
    WalkEvent(EVENT_OTHER, OTHER_INTERSECT_BOUNDARY, TakeStageCounter(), [](CInstance* instance) {
        if (!OnUILayer(instance) && CrossesBoundary(instance))
            Perform_Event(instance, instance, EVENT_OTHER, OTHER_INTERSECT_BOUNDARY);
    });
}

// A view's room rectangle; without cameras every view is (0, 0, 0, 0) and
// not oriented.
struct ViewBounds {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

bool BoxWhollyOutside(const CInstanceBBox& box, const ViewBounds& view) {
    return view.left > box.right || box.left > view.right || view.top > box.bottom || box.top > view.bottom;
}

bool OutsideView(CInstance* instance, const ViewBounds& view) {
    if (!HasShape(instance))
        return instance->i_x < view.left || instance->i_x > view.right || instance->i_y < view.top ||
               instance->i_y > view.bottom;
    return BoxWhollyOutside(BoundingBox(instance), view);
}

bool OnViewBoundary(CInstance* instance, const ViewBounds& view) {
    if (!HasShape(instance)) return false;
    const CInstanceBBox& box = BoundingBox(instance);
    if (BoxWhollyOutside(box, view)) return false;
    return !(view.right > box.right && box.left > view.left && view.bottom > box.bottom && box.top > view.top);
}

void HandleViewEvents() {
    if (!Run_Room->m_enableViews) return;
    for (int k = 0; k < ROOM_VIEW_COUNT; ++k) {
        if (!Run_Room->m_Views[k]->m_visible) continue;
        const ViewBounds view;
        WalkEvent(EVENT_OTHER, OTHER_OUTSIDE_VIEW + k, TakeStageCounter(), [k, &view](CInstance* instance) {
            if (!OnUILayer(instance) && OutsideView(instance, view))
                Perform_Event(instance, instance, EVENT_OTHER, OTHER_OUTSIDE_VIEW + k);
        });
        WalkEvent(EVENT_OTHER, OTHER_BOUNDARY_VIEW + k, TakeStageCounter(), [k, &view](CInstance* instance) {
            if (!OnUILayer(instance) && OnViewBoundary(instance, view))
                Perform_Event(instance, instance, EVENT_OTHER, OTHER_BOUNDARY_VIEW + k);
        });
    }
}

// The point the mouse is tested at for an instance of its domain.
void MouseTestPoint(const CInstance* instance, float& x, float& y) {
    int px = s_mouse.roomX;
    int py = s_mouse.roomY;
    if ((instance->i_flags & INSTANCE_COLLISION_SPACE2) != 0) {
        px = Mouse_XToGUI(s_mouse.windowX);
        py = Mouse_YToGUI(s_mouse.windowY);
    }
    x = static_cast<float>(px);
    y = static_cast<float>(py);
}

bool MouseInside(CInstance* instance) {
    float x, y;
    MouseTestPoint(instance, x, y);
    return instance->Collision_Point(x, y, true);
}

uint16_t& MouseOverState(const CInstance* instance) {
    return s_mouseOver.try_emplace(instance->i_id, MOUSE_OUTSIDE).first->second;
}

void EvaluateMouseOver(int number, int64_t stage) {
    WalkEvent(EVENT_MOUSE, number, stage, [stage](CInstance* instance) {
        if (instance->i_createcounter >= stage) return;
        instance->i_createcounter = stage;
        const uint16_t inside = MouseInside(instance) ? 1 : 2;
        uint16_t& state = MouseOverState(instance);
        state = static_cast<uint16_t>((((state & 3) ^ inside) << 2) | inside);
    });
}

void RaiseMouseOverChange(int number, uint16_t bits) {
    WalkEvent(EVENT_MOUSE, number, TakeStageCounter(), [number, bits](CInstance* instance) {
        if ((MouseOverState(instance) & bits) == bits) Perform_Event(instance, instance, EVENT_MOUSE, number);
    });
}

struct MouseButton {
    int button, pressed, held, released;
};
constexpr MouseButton MOUSE_BUTTONS[] = {{1, 4, 0, 7}, {2, 5, 1, 8}, {3, 6, 2, 9}};
constexpr int GLOBAL_MOUSE_OFFSET = 50;

void HandleMouseButtons() {
    for (const MouseButton& b : MOUSE_BUTTONS)
        if (IO_Button_Pressed(b.button, 0)) {
            HandleButton(b.pressed);
            HandleMouseGlobal(GLOBAL_MOUSE_OFFSET + 3 + b.held);
        }
    bool any = false;
    for (const MouseButton& b : MOUSE_BUTTONS)
        if (IO_Button_Down(b.button, 0) || IO_Button_Pressed(b.button, 0)) {
            any = true;
            HandleButton(b.held);
            HandleMouseGlobal(GLOBAL_MOUSE_OFFSET + b.held);
        }
    if (!any) HandleButton(MOUSE_NO_BUTTON);
    for (const MouseButton& b : MOUSE_BUTTONS)
        if (IO_Button_Released(b.button, 0)) {
            HandleButton(b.released);
            HandleMouseGlobal(GLOBAL_MOUSE_OFFSET + 6 + b.held);
        }
}

void RunMoments(CInstance* instance, int timeline, const CTimeLine& line, float p, float s, float q) {
    if (s > 0.0f) {
        for (int i = line.FindLarger(p), end = line.FindLarger(p + s); i < end; ++i)
            Perform_Event_TimeLine(instance, instance, timeline, i);
    } else if (s == 0.0f) {
        for (int i = line.FindLarger(q), end = line.FindLarger(p); i < end; ++i)
            Perform_Event_TimeLine(instance, instance, timeline, i);
    } else {
        for (int i = line.FindSmaller(p), end = line.FindLarger(p + s); i >= end && i >= 0; --i)
            Perform_Event_TimeLine(instance, instance, timeline, i);
    }
}

void AdvanceTimeLine(CInstance* instance) {
    CPathAndTimeline* record = instance->i_pathdata;
    const CTimeLine* line = record != nullptr && record->timelineIndex >= 0 ? TimeLine_Data(record->timelineIndex) : nullptr;
    if (line == nullptr || line->GetCount() < 1) return;
    const float p = record->timelinePosition;
    const float s = record->timelineSpeed;
    RunMoments(instance, record->timelineIndex, *line, p, s, record->timelinePrevPosition);
    if (instance->i_pathdata == nullptr) instance->i_pathdata = new CPathAndTimeline();
    record = instance->i_pathdata;
    if (record->timelinePosition == p) record->timelinePosition = p + s;
    record->timelinePrevPosition = p;
    if ((instance->i_flags & INSTANCE_TIMELINE_LOOPS) == 0) return;
    const auto last = static_cast<float>(line->GetStep(line->GetCount() - 1));
    if (s >= 0.0f && record->timelinePosition > last) record->timelinePosition = 0.0f;
    if (s < 0.0f && record->timelinePosition < 0.0f) record->timelinePosition = last;
}

void RunAsyncMethods() {
    while (g_pAsyncMethodList != nullptr) {
        const std::unique_ptr<AsyncMethod> record(g_pAsyncMethodList);
        g_pAsyncMethodList = record->next;
        ZubRValue result;
        ZubRValue* args[] = {&record->argument};
        auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
        ZubKez_CallMethod(global, global, result, 1, record->method, args);
    }
}

void Unlink(HttpRequestRecord* record) {
    for (HttpRequestRecord** link = &g_pHttpHead; *link != nullptr; link = &(*link)->m_pNext)
        if (*link == record) {
            *link = record->m_pNext;
            return;
        }
}

void CompleteRequest(HttpRequestRecord* record) {
    Unlink(record);
    g_HTTP_AsyncLoad = -1;
    if (record->m_pProcess != nullptr) {
        const int number = record->m_pProcess(record, record->m_pData, &g_HTTP_AsyncLoad);
        if (number >= ASYNC_FIRST) HandleWebEvent(number);
    }
    if (g_HTTP_AsyncLoad >= 0) themaps.Destroy(g_HTTP_AsyncLoad);
    g_HTTP_AsyncLoad = -1;
    if (record->m_pCleanup != nullptr) record->m_pCleanup(record);
    delete record;
}

void ReportProgress(HttpRequestRecord* record) {
    if (record->m_pProcess == nullptr) return;
    HandleWebEvent(HttpCreateUpdateMap(record, record->m_pData, &g_HTTP_AsyncLoad));
    themaps.Destroy(g_HTTP_AsyncLoad);
    g_HTTP_AsyncLoad = -1;
}

void RunAsyncRequests() {
    for (HttpRequestRecord* record = g_pHttpHead; record != nullptr;) {
        HttpRequestRecord* next = record->m_pNext;
        if (record->m_live == 1) {
            if (record->m_pProgress != nullptr) record->m_pProgress(record);
            if (record->m_status == HTTP_STATUS_COMPLETE) {
                CompleteRequest(record);
                next = g_pHttpHead;
            } else if (record->m_status == HTTP_STATUS_IN_PROGRESS) {
                ReportProgress(record);
            }
        }
        record = next;
    }
}

// Holds a mutex for a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex* mutex) : m_mutex(mutex) { m_mutex->Lock(); }
    ~MutexLock() { m_mutex->Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* m_mutex;
};

}  // namespace

void HandleStep(int kind) { CommonWalk(EVENT_STEP, kind); }

void HandleAlarm() {
    const int64_t stage = TakeStageCounter();
    for (int alarm = 0; alarm < ALARM_COUNT; ++alarm)
        WalkEvent(EVENT_ALARM, alarm, stage, [alarm](CInstance* instance) {
            int32_t counter = instance->GetTimer(alarm);
            if (counter < 0) return;
            instance->SetTimer(alarm, --counter);
            if (counter == 0) Perform_Event(instance, instance, EVENT_ALARM, alarm);
        });
}

void HandleKey(int key) { CommonWalk(EVENT_KEYBOARD, key); }
void HandleKeyPress(int key) { CommonWalk(EVENT_KEYPRESS, key); }
void HandleKeyRelease(int key) { CommonWalk(EVENT_KEYRELEASE, key); }

void HandleKeyboard() {
    if (DebugOverlay_OwnsKeyboard()) return;
    bool anyDown = IO_AnySpecialKeysDown || IO_AnySpecialKeysPressed;
    bool anyPressed = IO_AnySpecialKeysPressed;
    bool anyReleased = IO_AnySpecialKeysReleased;
    for (int key = FIRST_KEY; key < KEY_COUNT; ++key) {
        if (IO_KeyDown[key] != 0 || IO_KeyPressed[key] == 1) {
            HandleKey(key);
            anyDown = true;
        }
        if ((IO_KeyPressed[key] & 1) != 0) {
            HandleKeyPress(key);
            anyPressed = true;
        }
        if (IO_KeyReleased[key] == 1) {
            HandleKeyRelease(key);
            anyReleased = true;
        }
    }
    HandleKey(anyDown ? ANY_KEY : NO_KEY);
    HandleKeyPress(anyPressed ? ANY_KEY : NO_KEY);
    HandleKeyRelease(anyReleased ? ANY_KEY : NO_KEY);
}

void HandleJoystick() {}

void HandleMouse() {
    if (!g_Visible || DebugOverlay_OwnsMouse()) return;
    s_mouse = {Mouse_RoomX(), Mouse_RoomY(), Mouse_WindowX(), Mouse_WindowY()};
    HandleMouseButtons();
    HandleEnter();
    if (IO_Wheel_Up(0)) HandleMouseGlobal(MOUSE_WHEEL_UP);
    if (IO_Wheel_Down(0)) HandleMouseGlobal(MOUSE_WHEEL_DOWN);
}

void HandleButton(int number) {
    WalkEvent(EVENT_MOUSE, number, TakeStageCounter(), [number](CInstance* instance) {
        if (MouseInside(instance)) Perform_Event(instance, instance, EVENT_MOUSE, number);
    });
}

void HandleMouseGlobal(int number) { CommonWalk(EVENT_MOUSE, number); }

void HandleEnter() {
    const int64_t stage = TakeStageCounter();
    EvaluateMouseOver(MOUSE_ENTER, stage);
    EvaluateMouseOver(MOUSE_LEAVE, stage);
    RaiseMouseOverChange(MOUSE_ENTER, 0x5);
    RaiseMouseOverChange(MOUSE_LEAVE, 0xA);
}

void HandleOther() {
    if (Run_Room == nullptr) return;
    HandleOutsideRoom();
    HandleIntersectBoundary();
    HandleViewEvents();
}

void HandleTimeLine() {
    if (Run_Room == nullptr) return;
    const int64_t stage = TakeStageCounter();
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if (Dispatchable(instance, stage) && (instance->i_flags & INSTANCE_TIMELINE_RUNNING) != 0)
            AdvanceTimeLine(instance);
        instance = next;
    }
}

Mutex* HttpMutex() {
    if (g_pHTTPMutex == nullptr) g_pHTTPMutex = new Mutex("HttpMutex");
    return g_pHTTPMutex;
}

void HandleAsyncEvents() {
    MutexLock lock(HttpMutex());
    RunAsyncMethods();
    RunAsyncRequests();
}

void HandleWebEvent(int number) {
    if (number < ASYNC_FIRST || number > ASYNC_LAST || number == 65 || (number >= 76 && number <= 79)) return;
    Sequence_PerformInstanceEvents(Run_Room, EVENT_OTHER, number);
    WalkEvent(EVENT_OTHER, number, TakeStageCounter(), [number](CInstance* instance) {
        Perform_Event_Object_ASync(instance, instance, instance->i_objindex, EVENT_OTHER, number);
    });
}

void AddAsyncMethod(const RValue& method, const RValue* argument) {
    auto* record = new AsyncMethod{nullptr, {}, {}};
    ZubRValue::__localCopy(&record->method, &method);
    if (argument != nullptr) ZubRValue::__localCopy(&record->argument, argument);
    MutexLock lock(HttpMutex());
    AsyncMethod** tail = &g_pAsyncMethodList;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = record;
}

int32_t HttpRequest_Append(HttpRequestRecord* record) {
    MutexLock lock(HttpMutex());
    record->m_id = s_nextRequestId++;
    HttpRequestRecord** tail = &g_pHttpHead;
    while (*tail != nullptr) tail = &(*tail)->m_pNext;
    *tail = record;
    return record->m_id;
}

int HttpCreateUpdateMap(HttpRequestRecord* record, void*, int32_t* asyncLoad) {
    auto* map = new CDS_Map();
    map->Add("id", record->m_id, nullptr);
    map->Add("status", 1, nullptr);
    map->Add("url", 0, record->m_pURL);
    map->Add("contentLength", record->m_length, nullptr);
    map->Add("sizeDownloaded", record->m_received, nullptr);
    *asyncLoad = DS_MapCreate(map);
    return ASYNC_HTTP;
}
