#include "Files/Code/VM_GC.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/Instance/Instance_Animate.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_EffectInstance.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Room.h"
#include "Files/Networking/Networking_Server.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Time/Time_Source.h"

namespace {

DefaultSteps defaultSteps;
StepFunction stepFunctionPtr = nullptr;
bool s_ResizePending = false;

// Draw event number of the window-resize event.
constexpr int EVENT_DRAW_RESIZE = 65;

// After a stage: rebuilds the active lists; true when a room change is due.
bool RoomChangeDue() {
    UpdateActiveLists();
    return New_Room != ROOM_NO_CHANGE;
}

void HandleResize() {
    if (!s_ResizePending) return;
    s_ResizePending = false;
    if (Run_Room != nullptr) Run_Room->RemoveMarked(false);
    Perform_Event_All(EVENT_DRAW, EVENT_DRAW_RESIZE);
    UpdateActiveLists();
    if (Run_Room != nullptr) Run_Room->RemoveMarked(false);
}

struct AnimationPass {
    bool anyTimeline = false;
    bool anyOnPath = false;
};

AnimationPass AnimateInstances() {
    AnimationPass pass;
    if (Run_Room == nullptr) return pass;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        instance->i_xprevious = instance->i_x;
        instance->i_yprevious = instance->i_y;
        if (CPathAndTimeline* path = instance->i_pathdata) {
            path->pathPositionPrevious = path->pathPosition;
            pass.anyOnPath |= path->pathIndex >= 0;
        }
        pass.anyTimeline |= (instance->i_flags & INSTANCE_TIMELINE_RUNNING) != 0;
        Instance_Animate(instance);
        instance = next;
    }
    return pass;
}

void StepEvents(int number) {
    Sequence_PerformInstanceEvents(Run_Room, EVENT_STEP, number);
    HandleStep(number);
}

// Stages from Begin Step to Step; true when a room change cut them short.
bool UpdateUntilStep(const AnimationPass& pass) {
    StepEvents(1);
    if (RoomChangeDue()) return true;
    ProcessNetworking();
    if (RoomChangeDue()) return true;
    if (pass.anyTimeline) HandleTimeLine();
    if (RoomChangeDue()) return true;
    for (void (*stage)() : {HandleTimeSources, HandleAlarm, HandleKeyboard, HandleJoystick, HandleMouse}) {
        stage();
        if (RoomChangeDue()) return true;
    }
    StepEffectsForRoom(Run_Room);
    Sequence_UpdateInstancesForRoom(Run_Room);
    StepEvents(0);
    return RoomChangeDue();
}

// Stages from movement to End Step; true when a room change cut them short.
bool UpdateFromMovement(const AnimationPass& pass) {
    SpriteMessageEvents_ProcessAndReset();
    const bool moved = HandleInstanceMovement(pass.anyOnPath);
    if (RoomChangeDue()) return true;
    HandleOther();
    if (RoomChangeDue()) return true;
    HandleAsyncEvents();
    if (RoomChangeDue()) return true;
    if (!moved) {
        HandleCollision();
        if (RoomChangeDue()) return true;
    }
    StepEvents(2);
    return RoomChangeDue();
}

void RestartGame() {
    Run_EndGame();
    GamePadRestart();
    Debug_RestartedTarget();
    StartGame(true);
}

}  // namespace

void DefaultSteps::Begin() { DoAStep_Begin(); }
void DefaultSteps::CheckLoadGame() { Check_LoadGameState(); }
void DefaultSteps::HandleIO() { DoAStep_IO(); }
void DefaultSteps::Update() { DoAStep_Update(); }
void DefaultSteps::Draw() { DoAStep_Draw(); }
void DefaultSteps::End() { DoAstep_End(); }
bool DefaultSteps::CheckRoomChange() { return DoAStep_CheckRoomChange(); }

DefaultSteps* GetDefaultSteps() { return &defaultSteps; }
void SetStepFunction(StepFunction function) { stepFunctionPtr = function; }

void DoAStep() {
    if (stepFunctionPtr != nullptr) {
        stepFunctionPtr(defaultSteps);
        return;
    }
    defaultSteps.Begin();
    defaultSteps.CheckLoadGame();
    defaultSteps.HandleIO();
    defaultSteps.Update();
    defaultSteps.Draw();
    defaultSteps.End();
}

void DoAStep_Begin() { g_States.Force(); }

void DoAStep_IO() {
    IO_Start_Step();
    UpdateZarnFunctions();
}

void DoAStep_Update() {
    HandleResize();
    const AnimationPass pass = AnimateInstances();
    Room_UpdateLayers(Run_Room);
    if (UpdateUntilStep(pass) || UpdateFromMovement(pass)) return;
    ParticleSystem_UpdateAll();
}

void DoAStep_Draw() {
    if (New_Room != ROOM_NO_CHANGE) return;
    TextureLoadManager_Process();
    if (Run_Room != nullptr) Run_Room->RemoveMarked(false);
    if (Draw_Automatic) {
        Draw_Room();
        UpdateActiveLists();
    }
    UpdateActiveLists();
    ++Cursor_Subimage;
}

void DoAstep_End() {
    if (New_Room == ROOM_NO_CHANGE) DoGenerationalGC(-1);
}

bool DoAStep_CheckRoomChange() {
    switch (New_Room) {
    case ROOM_NO_CHANGE:
        return false;
    case ROOM_GAME_END:
    case ROOM_GAME_ABORT:
        Run_Running = false;
        return true;
    case ROOM_GAME_RESTART:
        RestartGame();
        return false;
    default:
        if (New_Room < 0) {
            New_Room = ROOM_NO_CHANGE;  // not a room index
            return false;
        }
        SwitchRoom(New_Room);
        return false;
    }
}

void Run_ResizeEvent(int, int) { s_ResizePending = true; }

void HandleTimeSources() {
    if (g_pGlobalTimeSource != nullptr) g_pGlobalTimeSource->TickChildren();
    if (g_pSDTimeSourceParent != nullptr) g_pSDTimeSourceParent->TickChildren();
    if (g_pGameTimeSource != nullptr) {
        g_pGameTimeSource->Tick(g_Kez_DeltaTime);
        g_pGameTimeSource->TickChildren();
    }
    for (CTimeSource* root : {g_pGlobalTimeSource, g_pSDTimeSourceParent, static_cast<CTimeSource*>(g_pGameTimeSource)})
        if (root != nullptr) root->CheckChildren();
}

void Run_DestroyCallLaterTimers() {
    if (g_pSDTimeSourceParent != nullptr) g_pSDTimeSourceParent->Destroy(g_pSDTimeSourceParent);
}
