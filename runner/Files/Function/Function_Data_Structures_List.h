// The ds_list built-ins.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

void F_DsListCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListInsert(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListReplace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListFindIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListFindValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListIsMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListIsList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListMarkAsList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListMarkAsMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListSort(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListShuffle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListWrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListRead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListSetPost(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListSetPre(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
