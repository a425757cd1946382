#include "Files/Object/Object_Main.h"

#include <string>
#include <vector>

#include "Files/Object/Object_Class.h"

int Current_Object = -1;
int g_ObjectNumber = 0;

namespace {

std::vector<CObjectHox*>& Registry() {
    static std::vector<CObjectHox*> types;
    return types;
}

}  // namespace

CObjectHox* Object_Data(int index) {
    const std::vector<CObjectHox*>& types = Registry();
    return index >= 0 && index < static_cast<int>(types.size()) ? types[static_cast<size_t>(index)] : nullptr;
}

bool Object_Exists(int index) { return Object_Data(index) != nullptr; }

const char* Object_Name(int index) {
    const CObjectHox* type = Object_Data(index);
    return type != nullptr && type->m_pName != nullptr ? type->m_pName : "<undefined>";
}

int Object_Add() {
    const int index = g_ObjectNumber++;
    auto* type = new CObjectHox(index);
    type->SetName(("__ZubInternalObject__" + std::to_string(index)).c_str());
    Registry().resize(static_cast<size_t>(g_ObjectNumber), nullptr);
    Registry()[static_cast<size_t>(index)] = type;
    return index;
}

bool Object_Delete(int index) {
    CObjectHox* type = Object_Data(index);
    if (type != nullptr) Registry()[static_cast<size_t>(index)] = nullptr;
    delete type;
    return true;
}
