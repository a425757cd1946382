// Small helpers of the value and conversion tests.
#pragma once

#include <functional>
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"

namespace valuetest {

inline ZubRValue Str(const char* text) {
    ZubRValue v;
    ZubCreateString(&v, text);
    return v;
}

inline ZubRValue OfKind(uint32_t kind, int64_t payload = 0) {
    ZubRValue v;
    v.v64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}

inline ZubRValue Ref(uint32_t code, int32_t index) {
    return OfKind(VALUE_REF, static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | static_cast<uint32_t>(index)));
}

// The message of the script error the action raises, "" when none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

}  // namespace valuetest
