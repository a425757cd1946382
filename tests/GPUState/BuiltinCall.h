// Calling the 3D registrar's built-ins by name, with the registrars run
// once per test program and the offscreen device open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Graphics/GraphicsTestContext.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Runner/Runner_Register.h"

inline void RegisterOnce()
{
    static const bool registered = [] {
        Init3DFunctions();
        InitMetroFunctions();
        return true;
    }();
    (void)registered;
}

inline RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

inline RValue Undefined()
{
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    return v;
}

// A new array value of numbers.
inline RValue Numbers(std::vector<double> values)
{
    RValue v{};
    CreateArray(&v, 0);
    for (double d : values) {
        RValue n = Real(d);
        AddRValueToArray(&v, &n);
    }
    return v;
}

inline std::vector<double> Elements(const RValue& array)
{
    std::vector<double> out;
    if (array.Kind() != VALUE_ARRAY || array.pArray == nullptr) return out;
    for (int i = 0; i < array.pArray->length; ++i) out.push_back(array.pArray->m_Array[i].val);
    return out;
}

inline RValue Call(const char* name, std::vector<RValue> args = {})
{
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    const char* found = nullptr;
    void* function = nullptr;
    int argc = 0;
    Code_Function_GET_the_function(index, &found, &function, &argc);
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    reinterpret_cast<TRoutine>(function)(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
}

// The error a call raises, or "" when it raises none.
inline std::string ErrorOf(const char* name, std::vector<RValue> args = {})
{
    try {
        Call(name, std::move(args));
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

class BuiltinTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        RegisterOnce();
    }
};
