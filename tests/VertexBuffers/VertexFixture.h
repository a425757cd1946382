// Calls the vertex format and vertex buffer built-ins by name, as scripts do.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Graphics/Graphics_VertexFormats.h"

inline RValue Num(double value)
{
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

inline void RegisterVertexBuiltins()
{
    int index = -1;
    if (Code_Function_Find("vertex_format_begin", &index)) return;
    InitVertexFormats();
    InitBufferVertexFunctions();
}

inline RValue CallBuiltin(const char* name, std::vector<RValue> args = {})
{
    int index = -1;
    if (!Code_Function_Find(name, &index)) ADD_FAILURE() << name << " not registered";
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    g_pFunction = &the_functions[index];
    the_functions[index].function(result, nullptr, nullptr, int(args.size()), args.data());
    g_pFunction = nullptr;
    return result;
}

// The script error a call raises, or "" when it raises none.
template <typename F>
std::string ErrorOf(F&& call)
{
    try {
        call();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

inline int RefIndex(const RValue& ref)
{
    return int(uint32_t(ref.v64));
}

class VertexTest : public testing::Test {
protected:
    void SetUp() override { RegisterVertexBuiltins(); }

    void TearDown() override
    {
        for (int index : m_buffers) FreeBufferVertex(index);
        Setup_VertexBufferFunctions(true);
    }

    // A registered format of the adds named, in order.
    static RValue MakeFormat(std::initializer_list<const char*> adds)
    {
        CallBuiltin("vertex_format_begin");
        for (const char* add : adds) CallBuiltin(add);
        return CallBuiltin("vertex_format_end");
    }

    RValue NewBuffer()
    {
        const RValue ref = CallBuiltin("vertex_create_buffer");
        m_buffers.push_back(RefIndex(ref));
        return ref;
    }

    std::vector<int> m_buffers;
};
