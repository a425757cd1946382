// Engine commands behind the instance, motion and room built-ins: create,
// destroy and change instances, move them, request room changes, end or
// restart the game, and save the window as an image.
#pragma once

struct CInstance;
struct ZubObjectBase;

// Set while the game-end scripts run.
extern bool g_InEndGame;

// PreCreate, then Create; null (reported) for a missing object.
CInstance* Command_Create(int object, float x, float y);
// Vars, when given, are copied in between PreCreate and Create; sequence,
// when given, owns the new instance.
CInstance* Command_Create_Depth(int object, float x, float y, int depth, ZubObjectBase* sequence,
                                ZubObjectBase* vars);
CInstance* Command_Create_Layer(int object, float x, float y, int layer, ZubObjectBase* sequence,
                                ZubObjectBase* vars);
CInstance* Command_Create_Layer(int object, float x, float y, const char* layer, ZubObjectBase* sequence,
                                ZubObjectBase* vars);
// Copies every member of the source, methods bound to it rebound to the
// destination.
void ShallowCopyVars(ZubObjectBase* destination, ZubObjectBase* source);

// Destroy, then CleanUp, once; the step removes the marked instance.
void Command_Destroy(ZubObjectBase* instance);
void Command_DestroyAt(float x, float y);
void Command_Change(ZubObjectBase* instance, int object, bool performEvents);
void Command_ChangeAt(float x, float y, int object, bool performEvents);
void Command_SetSprite(CInstance* instance, int sprite);

void Command_Snap(ZubObjectBase* instance, float hgrid, float vgrid);
void Command_Wrap(ZubObjectBase* instance, bool horizontal, bool vertical);
void Command_MoveTowards(CInstance* instance, float x, float y, float speed);
// Against all: no instance at all, else no solid instance.
void Command_MoveContact(ZubObjectBase* instance, bool all, float direction, float maximum);
void Command_MoveOutside(ZubObjectBase* instance, bool all, float direction, float maximum);
void Command_Bounce(ZubObjectBase* instance, bool advanced, bool all);

void Command_GotoRoom(int room);
void Command_PreviousRoom();
void Command_NextRoom();
void Command_CurrentRoom();
// Runs the game-end scripts (only ever once) and requests the end.
void Command_EndGame();
void Command_RestartGame();
void Command_ScreenShot(const char* name);
