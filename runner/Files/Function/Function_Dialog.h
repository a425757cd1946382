// Dialog, high-score and file-name built-ins. The blocking questions and
// text entries are withdrawn and answer with a notice; the asynchronous
// forms queue a dialog whose answer arrives as async event 63.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

void F_ShowMessage(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowMessageAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowQuestion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowQuestionAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowError(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowInfo(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LoadInfo(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HighscoreClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HighscoreAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HighscoreValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HighscoreName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawHighscore(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetInteger(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetIntegerAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetStringAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetLoginAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetOpenFilename(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetSaveFilename(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetOpenFilenameExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetSaveFilenameExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The rows of one high-score place drawn by draw_highscore.
int DrawHighscore_RowY(int y1, int y2, int place);
