// Stand-ins for built-ins of the platform shell, the async event queue, the
// native library table, the debug overlay and the flex panels: they answer
// as when the service is absent.
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Misc.h"

namespace {

void SetPointer(RValue& result, void* pointer) {
    result.ptr = pointer;
    result.flags = 0;
    result.kind = VALUE_PTR;
}

}  // namespace

void F_EventPerformAsync(RValue&, CInstance*, CInstance*, int, RValue*) {}


void F_WindowHandle(RValue& result, CInstance*, CInstance*, int, RValue*) { SetPointer(result, nullptr); }

void F_WindowD3DDevice(RValue& result, CInstance*, CInstance*, int, RValue*) { SetPointer(result, nullptr); }

void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int, RValue*) { CreateArray(&result, 0); }

void InitYogaFunctions() {}
