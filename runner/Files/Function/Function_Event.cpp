#include "Files/Function/Function_Event.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Extension/Extension_DLL.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Function/Function_String.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Support/DS_Core.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

uint32_t g_DebugOverlayFlags = 0;
uint32_t g_DebugOverlayMinimised = 0;
float g_DebugOverlayScale = 1.0f;
float g_DebugOverlayAlpha = 1.0f;
bool g_DebugOverlayGamepad = true;
int g_DebugOverlayGamepadIndex = -1;

namespace {

constexpr int USER_EVENT_BASE = 10;
constexpr int EXTERNAL_FIXED_ARGS = 5;
constexpr int EXTERNAL_MAX_ARGS = 16;
constexpr int EXTERNAL_MAX_STRING_ARGS = 4;
constexpr size_t MESSAGE_PIECE = 1023;
constexpr size_t MESSAGE_WHOLE = 1024;

void SetBool(RValue& result, bool value) {
    result.kind = VALUE_BOOL;
    result.val = value ? 1.0 : 0.0;
}

bool IsUndefined(const RValue& value) { return value.Kind() == VALUE_UNDEFINED; }

void WriteText(const char* text) {
    size_t remaining = std::strlen(text);
    if (remaining <= MESSAGE_WHOLE) {
        dbg_csol.Output("%s\n", text);
        return;
    }
    while (remaining > MESSAGE_PIECE) {
        dbg_csol.Output("%.*s", static_cast<int>(MESSAGE_PIECE), text);
        text += MESSAGE_PIECE;
        remaining -= MESSAGE_PIECE;
    }
    dbg_csol.Output("%s\n", text);
}

// Expands the texts of the values into the format, with brace escapes.
void WriteExpanded(const char* format, const RValue* values, int count) {
    std::vector<const char*> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) texts.push_back(ZubGetString(values, i));
    WriteText(ExpandPlaceholders(format, texts, true).c_str());
}

}  // namespace

void WriteDebugMessage(const RValue* value) {
    if (value->kind == VALUE_STRING) {
        const char* text = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
        WriteText(text != nullptr ? text : "");
        return;
    }
    const char* text = ZubKez_string(value);
    WriteText(text != nullptr ? text : "");
    ZubFree(const_cast<char*>(text));
}

void ZubKez_event_inherited(CInstance* self, CInstance* other) {
    if (!Object_Exists(Current_Object)) {
        ZubError("Attempt to dispatch event on non-instance object");
        return;
    }
    const CObjectHox* parent = Object_Data(Current_Object)->m_pParent;
    if (parent == nullptr) return;
    Perform_Event_Object(self, other, parent->m_index, Current_Event_Type, Current_Event_Number, false);
}

bool ZubKez_event_perform(CInstance* self, CInstance* other, int type, int number) {
    return Perform_Event(self, other, type, number);
}

void ZubKez_event_user(CInstance* self, CInstance* other, int n) {
    Perform_Event(self, other, EVENT_OTHER, n + USER_EVENT_BASE);
}

bool ZubKez_event_object(CInstance* self, CInstance* other, int object, int type, int number) {
    return Perform_Event_Object(self, other, object, type, number, false);
}

void ZubKez_show_debug_message(const RValue* value) { WriteDebugMessage(value); }

void F_EventInherited(RValue&, CInstance* self, CInstance* other, int, RValue*) {
    ZubKez_event_inherited(self, other);
}

void F_EventPerform(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetBool(result, ZubKez_event_perform(self, other, ZubGetInt32(args, 0), ZubGetInt32(args, 1)));
}

void F_EventPerformObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetBool(result, ZubKez_event_object(self, other, ZubGetInt32(args, 0), ZubGetInt32(args, 1),
                                        ZubGetInt32(args, 2)));
}

void F_EventUser(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    ZubKez_event_user(self, other, ZubGetInt32(args, 0));
}

void F_ExternalDefine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result.kind = VALUE_REAL;
    result.val = -1.0;
    if (argc < EXTERNAL_FIXED_ARGS) {
        ZubError("Wrong number of arguments to external_define()");
        return;
    }
    const int argnumb = ZubGetInt32(args, 4);
    if (argc != argnumb + EXTERNAL_FIXED_ARGS) {
        ZubError("Wrong number of arguments to external_define()");
        return;
    }
    if (argnumb > EXTERNAL_MAX_ARGS) {
        ZubError("DLL functions can have at most 16 arguments");
        return;
    }
    int32_t stringFlags[EXTERNAL_MAX_ARGS] = {};
    for (int i = EXTERNAL_FIXED_ARGS; i < argc; ++i) {
        stringFlags[i - EXTERNAL_FIXED_ARGS] = ZubGetInt32(args, i) != 0 ? 1 : 0;
        if (argnumb > EXTERNAL_MAX_STRING_ARGS && stringFlags[i - EXTERNAL_FIXED_ARGS] != 0) {
            ZubError("DLL functions with more than 4 arguments cannot have string arguments");
            return;
        }
    }
    const int index = DLL_Define(ZubGetString(args, 0), ZubGetString(args, 1), ZubGetInt32(args, 2), argnumb,
                                 stringFlags, ZubGetInt32(args, 3) == 1);
    if (index < 0) {
        ZubError("Error defining an external function.");
        return;
    }
    result.val = index;
}

void F_ExternalFree(RValue&, CInstance*, CInstance*, int, RValue* args) { DLL_Free(ZubGetString(args, 0)); }

void F_ExternalCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const int id = ZubGetInt32(args, 0);
    if (id < 0) {
        result.kind = VALUE_REAL;
        result.val = -1.0;
        return;
    }
    DLL_Call(self, other, id, argc - 1, args + 1, result);
}

void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    if (argc < 2 || args[0].Kind() != VALUE_STRING) {
        WriteDebugMessage(&args[0]);
        return;
    }
    WriteExpanded(ZubGetString(args, 0), args + 1, argc - 1);
}

void F_ShowDebugMessageExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (args[0].Kind() != VALUE_STRING) {
        ZubError("show_debug_message_ext :: argument 0 is not a string");
        return;
    }
    if (args[1].Kind() != VALUE_ARRAY) {
        ZubError("show_debug_message_ext :: argument 1 is not an array");
        return;
    }
    const RefDynamicArrayOfRValue* array = ZubGetArray(args, 1);
    WriteExpanded(ZubGetString(args, 0), array->m_Array, array->length);
}

void F_IsDebugOverlayOpen(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetBool(result, (g_DebugOverlayFlags & OVERLAY_OPEN) != 0);
}

namespace {

void SetOverlayOpen(bool open) {
    if (open) {
        g_DebugOverlayFlags |= OVERLAY_OPEN | OVERLAY_FPS;
        g_DebugOverlayMinimised |= OVERLAY_OPEN | OVERLAY_FPS;
    } else {
        g_DebugOverlayFlags &= ~OVERLAY_OPEN;
    }
}

void SetOverlayMinimised(bool minimised) {
    if (minimised)
        g_DebugOverlayMinimised |= OVERLAY_OPEN | OVERLAY_FPS;
    else
        g_DebugOverlayMinimised &= ~OVERLAY_FPS;
}

double ClampOrLow(double value, double low, double high) {
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

bool Present(int argc, const RValue* args, int index) { return argc > index && !IsUndefined(args[index]); }

void SetOverlayGamepad(int argc, const RValue* args) {
    g_DebugOverlayGamepad = true;
    g_DebugOverlayGamepadIndex = -1;
    if (argc < 5) return;
    if (Present(argc, args, 4)) g_DebugOverlayGamepad = ZubGetBool(args, 4);
    if (Present(argc, args, 5)) g_DebugOverlayGamepadIndex = static_cast<int>(ZubGetReal(args, 5));
}

}  // namespace

void F_ShowDebugOverlay(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    SetOverlayOpen(ZubGetBool(args, 0));
    if (Present(argc, args, 1)) SetOverlayMinimised(ZubGetBool(args, 1));
    if (Present(argc, args, 2)) g_DebugOverlayScale = static_cast<float>(ClampOrLow(ZubGetReal(args, 2), 0.5, 4.0));
    if (Present(argc, args, 3)) g_DebugOverlayAlpha = static_cast<float>(ClampOrLow(ZubGetReal(args, 3), 0.0, 1.0));
    SetOverlayGamepad(argc, args);
}

void F_ShowDebugLog(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (ZubGetBool(args, 0))
        g_DebugOverlayFlags |= OVERLAY_OPEN | OVERLAY_LOG;
    else
        g_DebugOverlayFlags &= ~(OVERLAY_OPEN | OVERLAY_LOG);
}

namespace {

void AddEntryToStruct(void* user, const char* name, int64_t value) {
    static_cast<ZubObjectBase*>(user)->Add(name, static_cast<long long>(value), 0);
}

// Stores <prefix>Count, <prefix>MaxIndex and <prefix>ArrayAllocatedSize.
void AddCounts(ZubObjectBase* into, bool quiet, const char* prefix, const char* format, int count, int maxIndex,
               int allocated) {
    const std::string name(prefix);
    into->Add((name + "Count").c_str(), count, 0);
    into->Add((name + "MaxIndex").c_str(), maxIndex, 0);
    into->Add((name + "ArrayAllocatedSize").c_str(), allocated, 0);
    if (!quiet) dbg_csol.Output(format, count, maxIndex, allocated);
}

void AddTableCounts(ZubObjectBase* into, bool quiet, const char* prefix, const char* format, const CDS_Table& table) {
    int32_t last = -1;
    int32_t used = 0;
    const int32_t count = table.CountEntries(&last, &used);
    AddCounts(into, quiet, prefix, format, count, last, table.Capacity());
}

void AddCount(ZubObjectBase* into, bool quiet, const char* name, const char* format, int count) {
    into->Add(name, count, 0);
    if (!quiet) dbg_csol.Output(format, count);
}

void ResourceCounts(ZubObjectBase* into, bool quiet) {
    using namespace Function_Data_Structures;
    if (!quiet) dbg_csol.Output("Resource Counts\n");
    AddTableCounts(into, quiet, "list", "DS Lists: %d (Max Index %d Allocated Size %d)\n", thelists);
    AddTableCounts(into, quiet, "map", "DS Maps: %d (Max Index %d Allocated Size %d)\n", themaps);
    AddTableCounts(into, quiet, "queue", "DS Queues: %d (Max Index %d Allocated Size %d)\n", thequeues);
    AddTableCounts(into, quiet, "grid", "DS Grids: %d (Max Index %d Allocated Size %d)\n", thegrids);
    AddTableCounts(into, quiet, "priority", "DS Priority: %d (Max Index %d Allocated Size %d)\n", theprio);
    AddTableCounts(into, quiet, "stack", "DS Stacks: %d (Max Index %d Allocated Size %d)\n", thestacks);
    AddCount(into, quiet, "roomCount", "Rooms: %d\n", Room_Number());
    if (Run_Room != nullptr) AddCount(into, quiet, "instanceCount", "Instances: %d\n", Run_Room->m_Active.m_Count);
}

void DumpInstances() {
    if (Run_Room == nullptr) return;
    int number = 0;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr;
         instance = instance->i_roomnext, ++number) {
        if (Object_Exists(instance->i_objindex))
            dbg_csol.Output("Instance %d of type %s\n", number, Object_Data(instance->i_objindex)->m_pName);
        else
            dbg_csol.Output("Instance %d of unknown type \n", number);
    }
}

bool Starts(const char* text, const char* name) { return std::strncmp(text, name, std::strlen(name)) == 0; }

void RunDebugCommand(const char* command, bool flag, ZubObjectBase* into) {
    if (Starts(command, "DumpMemory"))
        MemoryManager::DumpMemory(AddEntryToStruct, into, flag);
    else if (Starts(command, "ErrorOnWarning"))
        g_ForceErrorOnWarning = 1;
    else if (Starts(command, "ResourceCounts"))
        ResourceCounts(into, flag);
    else if (Starts(command, "DumpInstances"))
        DumpInstances();
    else if (Starts(command, "GetUsedMem"))
        into->Add("usedMem", -1, 0);
}

}  // namespace

void F_DebugEvent(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    result.pObj = object;
    result.flags = 0;
    result.kind = VALUE_OBJECT;
    const bool flag = argc > 1 && ZubGetBool(args, 1);
    RunDebugCommand(ZubGetString(args, 0), flag, object);
}
