// Runs ds_list, ds_stack and ds_queue built-ins directly, each under its own
// name, with a collector set up (it frees the arrays and proxies the
// containers leave); every container is destroyed after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Code/GCFixture.h"
#include "../Code/ValueTestUtil.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/Support_Stream.h"

namespace dstest {

class BuiltinFixture : public GCFixture {
protected:
    void TearDown() override {
        FreeAllDataStructures();
        g_pFunction = nullptr;
        GCFixture::TearDown();
    }

    // The built-in's result, which starts undefined; errors name the
    // built-in `name`.
    ZubRValue Call(TRoutine routine, std::vector<ZubRValue> args, const char* name = "ds_builtin") {
        m_entry = RFunction{name, routine, -1};
        g_pFunction = &m_entry;
        ZubRValue result = valuetest::OfKind(VALUE_UNDEFINED);
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    static std::string Text(const RValue& value) {
        EXPECT_EQ(value.kind, VALUE_STRING);
        return value.kind == VALUE_STRING ? value.pRefString->get() : "";
    }

private:
    RFunction m_entry{};
};

// The hexadecimal text of bytes built with the stream's primitives.
class HexText {
public:
    HexText& Int(int32_t value) {
        m_stream.WriteInteger(value);
        return *this;
    }
    HexText& Real(double value) {
        m_stream.WriteInteger(VALUE_REAL);
        m_stream.WriteReal(value);
        return *this;
    }
    HexText& String(const char* text) {
        m_stream.WriteInteger(VALUE_STRING);
        m_stream.WriteString(text);
        return *this;
    }
    std::string Str() {
        char* text = nullptr;
        m_stream.ConvertToString(&text);
        std::string result = text != nullptr ? text : "";
        ZubFree(text);
        return result;
    }

private:
    CStream m_stream{0};
};

}  // namespace dstest
