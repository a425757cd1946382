#include "Files/Extension/Extension_Package.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Support/Support_Encoding.h"

namespace {

void SetUndefined(RValue& result) {
    FREE_RValue(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

CExtensionPackage* PackageAt(int index) {
    if (index < 0 || index >= static_cast<int>(Extension_Main_packages.size())) return nullptr;
    return Extension_Main_packages[static_cast<size_t>(index)];
}

std::string Decoded(const ExtText& base64) {
    const std::string text = base64.value_or("");
    std::vector<uint8_t> out(text.size() * 3 / 4 + 4, 0);
    base64_decode(text.c_str(), static_cast<int>(out.size()) - 1, out.data(), true);
    return reinterpret_cast<const char*>(out.data());
}

void OptionValue(const CExtensionOption& option, RValue& result) {
    const std::string text = Decoded(option.value);
    switch (option.kind) {
    case 0:
        FREE_RValue(&result);
        result.val = text == "True" ? 1.0 : 0.0;
        result.flags = 0;
        result.kind = VALUE_BOOL;
        return;
    case 1:
        FREE_RValue(&result);
        result.val = static_cast<double>(std::strtof(text.c_str(), nullptr));
        result.flags = 0;
        result.kind = VALUE_REAL;
        return;
    case 2: ZubCreateString(&result, text.c_str()); return;
    default: return;
    }
}

}  // namespace

int Extension_FindName(const char* name) {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < Extension_Main_packages.size(); ++i) {
        const CExtensionPackage* package = Extension_Main_packages[i];
        if (package != nullptr && package->name.has_value() && *package->name == name) return static_cast<int>(i);
    }
    return -1;
}

void Extension_GetVersion(int index, RValue& result) {
    SetUndefined(result);
    if (const CExtensionPackage* package = PackageAt(index)) ZubCreateString(&result, package->version.value_or("").c_str());
}

void Extension_Option_GetCount(int index, RValue& result) {
    SetUndefined(result);
    if (const CExtensionPackage* package = PackageAt(index)) {
        result.val = static_cast<double>(package->options.size());
        result.kind = VALUE_REAL;
    }
}

void Extension_Option_GetNames(int index, RValue& result) {
    SetUndefined(result);
    const CExtensionPackage* package = PackageAt(index);
    if (package == nullptr) return;
    result.pArray = ARRAY_RefAlloc();
    result.kind = VALUE_ARRAY;
    for (const CExtensionOption& option : package->options) {
        ZubRValue name;
        ZubCreateString(&name, option.name.value_or("").c_str());
        AddRValueToArray(&result, &name);
    }
}

void Extension_Option_GetOptions(int index, RValue& result) {
    SetUndefined(result);
    const CExtensionPackage* package = PackageAt(index);
    if (package == nullptr) return;
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    result.pObj = object;
    result.kind = VALUE_OBJECT;
    for (const CExtensionOption& option : package->options) {
        ZubRValue value;
        SetUndefined(value);
        OptionValue(option, value);
        object->Add(option.name.value_or("").c_str(), value, 0);
    }
}

void Extension_Option_GetValue(int index, const char* option, RValue& result) {
    SetUndefined(result);
    CExtensionPackage* package = PackageAt(index);
    const CExtensionOption* found = package != nullptr && option != nullptr ? package->OptionFindName(option) : nullptr;
    if (found != nullptr) OptionValue(*found, result);
}
