#include "Files/Function/Function_File.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Instance/ZubObject.h"

namespace {

// The encoder until the JSON layer exists: numbers, strings, booleans,
// arrays and structs, in json-c's plain form; anything else is null.
void AppendJson(std::string& out, const RValue& value);

void AppendNumber(std::string& out, double number) {
    char text[32];
    snprintf(text, sizeof text, "%.17g", number);
    out += text;
    if (std::strpbrk(text, ".eEn") == nullptr) out += ".0";
}

void AppendString(std::string& out, const char* text) {
    out += '"';
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(*c) < 0x20) {
                char escape[8];
                snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(*c));
                out += escape;
            } else {
                out += *c;
            }
        }
    }
    out += '"';
}

void AppendArray(std::string& out, const RefDynamicArrayOfRValue* array) {
    out += '[';
    for (int i = 0; array != nullptr && i < array->length; ++i) {
        if (i > 0) out += ',';
        AppendJson(out, array->m_Array[i]);
    }
    out += ']';
}

void AppendStruct(std::string& out, const ZubObjectBase* object) {
    out += '{';
    bool first = true;
    const StructVarsMap* members = object != nullptr ? object->m_zubvarsMap : nullptr;
    for (int i = 0; members != nullptr && i < members->m_curSize; ++i) {
        const StructVarsMap::Element& element = members->m_elements[i];
        if (element.hash == 0) continue;
        if (!first) out += ',';
        first = false;
        AppendString(out, Code_Variable_Find_Name(nullptr, element.k));
        out += ':';
        AppendJson(out, *element.v);
    }
    out += '}';
}

void AppendJson(std::string& out, const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL: AppendNumber(out, value.val); break;
    case VALUE_INT32: out += std::to_string(value.v32); break;
    case VALUE_INT64: out += std::to_string(value.v64); break;
    case VALUE_BOOL: out += value.val != 0.0 ? "true" : "false"; break;
    case VALUE_STRING:
        AppendString(out, value.pRefString != nullptr && value.pRefString->get() != nullptr ? value.pRefString->get() : "");
        break;
    case VALUE_ARRAY: AppendArray(out, value.pArray); break;
    case VALUE_OBJECT: AppendStruct(out, value.pObj); break;
    default: out += "null"; break;
    }
}

}  // namespace

void F_JsonEncodeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string text;
    if (argc > 0) AppendJson(text, args[0]);
    ZubCreateString(&result, text.c_str());
}
