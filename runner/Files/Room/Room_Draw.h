// One frame's drawing of the room: views and cameras, the layer walk, the
// draw-type events, the application-surface copy and the GUI pass.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Support/Support_Matrix.h"

struct CLayer;
class CCamera;

// Texture id of the surface the current view draws into; -1 for none.
extern int g_CurrViewSurfaceTexture;

// Draws the whole frame.
void Draw_Room();
// Draws the room for the current view.
void DrawTheRoom(tagZubRECT* rect, float viewW, float viewH);
// Draws every visible layer whose kind shares a bit with kindMask, highest
// depth first.
void DrawRoomLayers(tagZubRECT* rect, int kindMask);
// Runs one draw-type event on the instances of the layers selected by kindMask.
void ExecuteDrawEvent(tagZubRECT* rect, int type, int number, int kindMask);
// Runs the Pre-Draw event on every visible layer; with clear the window is
// cleared once, just before the first event performed. True when it cleared.
bool ExecutePreDrawEvent(tagZubRECT* rect, int type, int number, bool clear);
// Runs a layer's begin or end script.
void ExecuteLayerScript(int layerId, const RValue& script, int type, int number);
// Calls the named hook of the layer's effect instance, when it has one.
void ExecuteEffectFunction(CLayer* layer, const char* hook, int type, int number);
void SetLayerShader(int shader);
void ResetLayerShader(int shader);

// Views and cameras.
void UpdateViews();
void UpdateCamera(float x, float y, float w, float h, float angle, CCamera* camera);
// Covers the rectangle with the default camera (or the temporary one) and
// makes it active; returns the camera that was active before.
CCamera* UpdateDefaultCamera(float x, float y, float w, float h, float angle);
void CreateDefaultCamera();

// The 16 most recent 2D view set-ups, reused by UpdateCamera.
constexpr int CAMERA_CACHE_SIZE = 16;
void CacheCamera(CCamera* camera);
CCamera* FindCachedCamera(float x, float y, float w, float h, float angle);

// Sets the window drawing region from the current room's views or size.
void Draw_Room_SetSize();

// Draws the surface stretched over the rectangle, keeping its aspect when
// asked; resetStates draws with plain states and restores them afterwards.
void RenderSurface_AspectAdjusted(int surface, int x, int y, int w, int h, bool keepAspect, bool unused,
                                  bool resetStates);

// GUI space.
void CalcGUITransformMat(zubMatrix& guiToScreen, zubMatrix& screenToGui, float& scaleX, float& scaleY,
                         float& offsetX, float& offsetY);
void SetGuiView();
void Calc_GUI_Scale();
// Either matrix may be null; returns the GUI rectangle.
tagZubRECT Calc_GUI_Matrices_And_Rect(zubMatrix* guiToScreen, zubMatrix* screenToGui);

// Stand-in until UI layers exist: lays out the UI layers of the kind.
void UILayers_Layout(const tagZubRECT& rect, int kind);
