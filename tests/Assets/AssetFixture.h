// A small game of objects, sprites, rooms, paths and tags loaded from a
// manifest, with the resource built-ins registered and called by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Font/Font_Main.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Runner_Register.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Tags/TagManager.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "ManifestGame.h"
#include "TagsWriter.h"

inline RValue Num(double value) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

inline RValue Ref(int assetType, int index) {
    RValue v{};
    v.kind = VALUE_REF;
    v.v64 = static_cast<int64_t>(uint64_t(0x1000000u + uint32_t(assetType)) << 32 | uint32_t(index));
    return v;
}

inline RValue Undefined() {
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    return v;
}

// Owned argument values: strings and arrays are released with it.
class Args {
public:
    Args() = default;
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
    ~Args() {
        for (RValue& v : m_values) FREE_RValue(&v);
    }
    Args& N(double value) { return Push(Num(value)); }
    Args& S(const char* text) {
        RValue v{};
        ZubCreateString(&v, text);
        return Push(v);
    }
    Args& R(int assetType, int index) { return Push(Ref(assetType, index)); }
    Args& U() { return Push(Undefined()); }
    // An array of strings.
    Args& A(std::vector<std::string> texts) {
        RValue array{};
        CreateArray(&array, 0);
        for (const std::string& text : texts) {
            RValue element{};
            ZubCreateString(&element, text.c_str());
            AddRValueToArray(&array, &element);
            FREE_RValue(&element);
        }
        return Push(array);
    }
    Args& Push(RValue value) {
        m_values.push_back(value);
        return *this;
    }
    RValue* Data() { return m_values.data(); }
    int Count() const { return static_cast<int>(m_values.size()); }

private:
    std::vector<RValue> m_values;
};

// A call's result or error text.
struct Outcome {
    RValue result{};
    std::string error;

    Outcome() = default;
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    ~Outcome() { FREE_RValue(&result); }

    double Number() const { return result.val; }
    std::string Text() const { return result.Kind() == VALUE_STRING ? result.pRefString->get() : "<not a string>"; }
    int RefIndex() const { return result.v32; }
    uint32_t RefTag() const { return static_cast<uint32_t>(static_cast<uint64_t>(result.v64) >> 32); }
    int Length() const { return result.Kind() == VALUE_ARRAY ? result.pArray->length : -1; }
    const RValue& At(int i) const { return result.pArray->m_Array[i]; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < Length(); ++i) texts.push_back(At(i).pRefString->get());
        return texts;
    }
};

class AssetGame : public testing::Test {
protected:
    void SetUp() override {
        FINALIZE_Code_Function();
        InitResourceFunctions();
        Load(R"({"sprites": ["thing", "spr_a"],
                 "objects": [{"name": "thing", "sprite": "spr_a"}, {"name": "obj_base", "solid": true},
                             {"name": "obj_child", "parent": "obj_base", "persistent": true}],
                 "rooms": [{"name": "rm_a", "width": 320, "height": 200}, {"name": "rm_b"}],
                 "paths": [{"name": "pth_line", "points": [[0, 0], [10, 0]]}],
                 "tags": [{"tag": "card", "sprites": ["spr_a"], "objects": ["obj_base"]}]})");
    }
    void TearDown() override {
        CTagManager::Clean();
        Object_Init();
        Sprite_Init();
        Room_Free();
        Path_Init();
        TimeLine_Init();
        Script_Init();
        Wad_SetBounds(nullptr, 0);
        FINALIZE_Code_Function();
        Code_Error_Occured = 0;
    }

    void Load(const std::string& manifest) {
        m_file = iosbuild::BuildGame(iosbuild::ParseManifest(manifest), iosbuild::CodeList(std::vector<std::string>{}));
        ASSERT_TRUE(LoadChunks(m_file, {{"SPRT", Sprite_Load},
                                        {"OBJT", Object_Load},
                                        {"ROOM", Room_Load},
                                        {"PATH", Path_Load},
                                        {"TAGS", CTagManager::Tags_Load}}));
    }

    // Calls the registered built-in with the arguments.
    static void Call(const char* name, Args& args, Outcome& out) {
        int index = -1;
        ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
        ASSERT_LT(index, CALLABLE_SCRIPT_BASE) << name;
        out.result.kind = VALUE_UNDEFINED;
        try {
            ZubKez_CallBuiltin(nullptr, nullptr, out.result, args.Count(), index, args.Data());
        } catch (const ZubErrorException& e) {
            out.error = e.what();
        }
    }

    std::vector<uint8_t> m_file;
};
