// Calls ds_map and ds_list built-ins as scripts would; every container is
// destroyed after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Code/ValueTestUtil.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Data_Structures_List.h"
#include "Files/Function/Function_Data_Structures_Map.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"

namespace maptest {

using valuetest::ErrorOf;
using valuetest::OfKind;
using valuetest::Str;

inline ZubRValue Call(TRoutine builtin, std::vector<ZubRValue> args) {
    ZubRValue result = OfKind(VALUE_UNDEFINED);
    builtin(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result;
}

inline std::string TextOf(const RValue& value) {
    if (value.Kind() != VALUE_STRING) return "<kind " + std::to_string(value.Kind()) + ">";
    return value.pRefString != nullptr && value.pRefString->get() != nullptr ? value.pRefString->get() : "";
}

class MapFixture : public ::testing::Test {
protected:
    void TearDown() override { FreeAllDataStructures(); }

    static ZubRValue NewMap() { return Call(F_DsMapCreate, {}); }
    static ZubRValue NewList() { return Call(F_DsListCreate, {}); }
    static CDS_Map* MapOf(const RValue& handle) { return themaps.GetAs<CDS_Map>(handle.v32); }
    static CDS_List* ListOf(const RValue& handle) { return thelists.GetAs<CDS_List>(handle.v32); }
    static double Number(const RValue& value) { return value.val; }
};

}  // namespace maptest
