#include "Files/Function/Function_FontScript.h"

#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Tags/TagManager.h"

namespace {

constexpr uint32_t kFontRef = AssetRef(eAssetType_Font);
// Argument lists up to this many values stay on the built-in's frame.
constexpr int kFrameArguments = 128;

const CFontHox* FontArg(RValue* args) {
    return Font_Data(AssetArgBounded(args, 0, eAssetType_Font, Font_Number()));
}

template <typename Get>
void FontQuery(RValue& result, RValue* args, double fallback, Get get) {
    const CFontHox* font = FontArg(args);
    SetResultReal(result, font != nullptr ? static_cast<double>(get(*font)) : fallback);
}

void NewFontResult(RValue& result, int index) { SetResultRef(result, kFontRef, index); }

// Sets a value for the length of a scope.
struct Scoped {
    int& slot;
    int saved;
    Scoped(int& s, int value) : slot(s), saved(s) { slot = value; }
    ~Scoped() { slot = saved; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

bool IsMethodValue(const RValue& value) {
    return value.Kind() == VALUE_OBJECT && value.pObj != nullptr && value.pObj->m_kind == OBJECT_KIND_SCRIPTREF;
}

// The slice of the argument array script_execute_ext passes; count 0 and a
// null start when there is none.
struct ArgumentSlice {
    RValue* start = nullptr;
    int count = 0;
};

bool ReadSlice(int argc, RValue* args, ArgumentSlice& slice) {
    if (argc < 2) return true;
    const bool isArray = args[1].Kind() == VALUE_ARRAY;
    RefDynamicArrayOfRValue* array = isArray ? args[1].pArray : nullptr;
    const int available = array != nullptr && array->m_Array != nullptr ? array->length : 0;
    int offset = 0;
    slice.count = available;
    if (argc >= 3) {
        offset = ZubGetInt32(args, 2);
        if (offset < 0 || offset > available) {
            ZubError("array base offset %d is out of range 0..%d", offset, available);
            return false;
        }
        slice.count = available - offset;
        if (argc >= 4) slice.count = std::min(ZubGetInt32(args, 3), slice.count);
    }
    if (!isArray) {
        ZubError("script_execute_ext : argument 2 is not an array");
        return false;
    }
    if (slice.count > 0) slice.start = array->m_Array + offset;
    return true;
}

// The slice copied into argument storage, released when it goes.
class ArgumentCopies {
public:
    explicit ArgumentCopies(const ArgumentSlice& slice) : m_count(std::max(slice.count, 0)) {
        m_values = m_count <= kFrameArguments ? m_frame
                                              : static_cast<RValue*>(NurseryAlloc(sizeof(RValue) * size_t(m_count)));
        for (int i = 0; i < m_count; ++i) {
            m_values[i] = RValue{};
            m_values[i].kind = VALUE_UNDEFINED;
            COPY_RValue(&m_values[i], &slice.start[i]);
        }
    }
    ~ArgumentCopies() {
        for (int i = 0; i < m_count; ++i) FREE_RValue(&m_values[i]);
        if (m_values != m_frame) NurseryFree(m_values);
    }
    ArgumentCopies(const ArgumentCopies&) = delete;
    ArgumentCopies& operator=(const ArgumentCopies&) = delete;

    RValue* Data() { return m_values; }
    int Count() const { return m_count; }

private:
    RValue m_frame[kFrameArguments];
    RValue* m_values;
    int m_count;
};

}  // namespace

void F_FontExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, Font_Exists(AssetArgForgiving(args, 0, eAssetType_Font)) ? 1.0 : 0.0);
}

void F_FontGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultString(result, Font_Name(AssetArgUnbounded(args, 0, eAssetType_Font)));
}

void F_FontGetFontName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CFontHox* font = FontArg(args);
    SetResultString(result, font != nullptr && font->GetName() != nullptr ? font->GetName() : "");
}

void F_FontGetSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FontQuery(result, args, 0.0, [](const CFontHox& f) { return f.GetSize(); });
}

void F_FontGetBold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FontQuery(result, args, 0.0, [](const CFontHox& f) { return f.GetBold() ? 1 : 0; });
}

void F_FontGetItalic(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FontQuery(result, args, 0.0, [](const CFontHox& f) { return f.GetItalic() ? 1 : 0; });
}

void F_FontGetFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FontQuery(result, args, -1.0, [](const CFontHox& f) { return f.GetFirst(); });
}

void F_FontGetLast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FontQuery(result, args, -1.0, [](const CFontHox& f) { return f.GetLast(); });
}

void F_FontAddEnableAA(RValue&, CInstance*, CInstance*, int, RValue* args) { g_FontAntialias = ZubGetBool(args, 0); }

void F_FontAddGetEnableAA(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetResultReal(result, g_FontAntialias ? 1.0 : 0.0);
}

void F_FontAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ZubGetString(args, 0);
    NewFontResult(result, Font_Add(name, ZubGetFloat(args, 1), ZubGetBool(args, 2), ZubGetBool(args, 3),
                                   ZubGetInt32(args, 4), ZubGetInt32(args, 5)));
}

void F_FontAddSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int sprite = ZubGetInt32(args, 0);
    if (!Sprite_Exists(sprite)) {
        ZubError("Trying to create font from non-existing sprite.");
        return;
    }
    NewFontResult(result, Font_AddSprite(sprite, ZubGetInt32(args, 1), ZubGetBool(args, 2), ZubGetInt32(args, 3)));
}

void F_FontAddSpriteExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int sprite = ZubGetInt32(args, 0);
    if (!Sprite_Exists(sprite)) {
        ZubError("Trying to create font from non-existing sprite.");
        return;
    }
    NewFontResult(result,
                  Font_AddSpriteExt(sprite, ZubGetString(args, 1), ZubGetBool(args, 2), ZubGetInt32(args, 3)));
}

// The checks both replace built-ins make; false when the font or the
// sprite does not exist.
bool CanReplace(RValue& result, RValue* args, int& font, int& sprite) {
    SetResultReal(result, 0.0);
    font = AssetArgBounded(args, 0, eAssetType_Font, Font_Number());
    if (!Font_Exists(font)) ZubError("Trying to replace non-existing font.");
    sprite = ZubGetInt32(args, 1);
    if (!Sprite_Exists(sprite)) {
        ZubError("Trying to replace font from non-existing sprite.");
        return false;
    }
    return Font_Exists(font);
}

void F_FontReplaceSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int font = -1, sprite = -1;
    if (!CanReplace(result, args, font, sprite)) return;
    const bool done =
        Font_ReplaceSprite(font, sprite, ZubGetInt32(args, 2), ZubGetBool(args, 3), ZubGetInt32(args, 4));
    SetResultReal(result, done ? 1.0 : 0.0);
}

void F_FontReplaceSpriteExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int font = -1, sprite = -1;
    if (!CanReplace(result, args, font, sprite)) return;
    const bool done =
        Font_ReplaceSpriteExt(font, sprite, ZubGetString(args, 2), ZubGetBool(args, 3), ZubGetInt32(args, 4));
    SetResultReal(result, done ? 1.0 : 0.0);
}

void F_FontDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, 0.0);
    const int font = AssetArgBounded(args, 0, eAssetType_Font, Font_Number());
    if (!Font_Exists(font)) {
        ZubError("Trying to delete non-existing font.");
        return;
    }
    SetResultReal(result, Font_Delete(font) ? 1.0 : 0.0);
}

void F_ScriptExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, Script_Exists(AssetArgForgiving(args, 0, eAssetType_Script)) ? 1.0 : 0.0);
}

void F_ScriptGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (IsMethodValue(args[0])) {
        auto* method = static_cast<CScriptRef*>(args[0].pObj);
        if (method->m_pName == nullptr && method->m_pfnCompiled != nullptr)
            if (const CScript* script = Script_FindCallZubC(reinterpret_cast<void (*)()>(method->m_pfnCompiled)))
                method->m_pName = script->m_name;
        if (method->m_pName != nullptr) SetResultString(result, method->m_pName);
        return;
    }
    const int id = AssetArgUnbounded(args, 0, eAssetType_Script);
    if (id < 0)
        SetResultString(result, "<undefined>");
    else if (id >= CALLABLE_SCRIPT_BASE)
        SetResultString(result, Script_Id_Name(id));
    else
        SetResultString(result, id < the_numb ? the_functions[id].name : "<unknown>");
}

void F_ScriptExecuteExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    ArgumentSlice slice;
    if (!ReadSlice(argc, args, slice)) return;
    const int index = IsMethodValue(args[0]) ? MethodGetIndex(&args[0]) : AssetArgUnbounded(args, 0, eAssetType_Script);
    Scoped fromNew(g_ZubCConstructorCalledFromNew, 1);
    ArgumentCopies copies(slice);
    if (index >= 0 && index < CALLABLE_SCRIPT_BASE && index < the_numb) {
        ZubKez_CallBuiltin(self, other, result, copies.Count(), index, copies.Data());
        return;
    }
    if (!Script_Exists(index - CALLABLE_SCRIPT_BASE)) {
        ZubError("Trying to execute non-existing script.");
        return;
    }
    DynamicArrayOfRValue arguments{copies.Count(), copies.Data()};
    Scoped argumentCount(g_ArgumentCount, copies.Count());
    ZubRValue returned;
    Script_Perform(index, self, other, copies.Count(), &returned, &arguments);
    COPY_RValue(&result, &returned);
}

void F_SpriteSetCacheSize(RValue& result, CInstance*, CInstance*, int, RValue*) { SetResultReal(result, 0.0); }

void F_SpriteGetTpe(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, 0.0);
    const uint32_t tag = AssetRef(eAssetType_Sprite);
    const int sprite = ZubGetRef(args, 0, tag, g_NumberOfSprites, nullptr);
    if (sprite >= 0 && sprite < g_NumberOfSprites && !Sprite_Exists(sprite))
        ZubError("%s argument %d invalid reference to (%s) - requested %d max is %d", "sprite_get_tpe", 1,
                 RefName(tag), sprite, g_NumberOfSprites);
    if (args[1].Kind() != VALUE_REAL) ZubError("%s argument %d should be a Real!", "sprite_get_tpe", 1);
}
