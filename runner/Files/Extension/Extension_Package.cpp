#include "Files/Extension/Extension_Package.h"

namespace {

void SetUndefined(RValue& result) {
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

}  // namespace

int Extension_FindName(const char*) { return -1; }

void Extension_GetVersion(int, RValue& result) { SetUndefined(result); }

void Extension_Option_GetOptions(int, RValue& result) { SetUndefined(result); }

void Extension_Option_GetCount(int, RValue& result) { SetUndefined(result); }

void Extension_Option_GetNames(int, RValue& result) { SetUndefined(result); }

void Extension_Option_GetValue(int, const char*, RValue& result) { SetUndefined(result); }
