// Runs string built-ins directly under their own names, under the C.UTF-8
// character-type locale, with texts and string arrays built and read back.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "../Code/MethodFixture.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_String.h"

class StringFixture : public MethodFixture {
protected:
    void SetUp() override {
        MethodFixture::SetUp();
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }

    void TearDown() override {
        g_pFunction = nullptr;
        MethodFixture::TearDown();
    }

    // The built-in's result, which starts undefined; errors name `name`.
    ZubRValue Call(TRoutine routine, std::vector<ZubRValue> args, const char* name = "string_builtin") {
        m_entry = RFunction{name, routine, -1};
        g_pFunction = &m_entry;
        ZubRValue result;
        result.kind = VALUE_UNDEFINED;
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    std::string Text(TRoutine routine, std::vector<ZubRValue> args) {
        const ZubRValue result = Call(routine, std::move(args));
        EXPECT_EQ(result.Kind(), VALUE_STRING);
        return result.Kind() == VALUE_STRING ? std::string(result.pRefString->get(), result.pRefString->size()) : "";
    }

    double Real(TRoutine routine, std::vector<ZubRValue> args) {
        const ZubRValue result = Call(routine, std::move(args));
        return REAL_RValue_Ex(&result);
    }

    static ZubRValue S(const char* text) {
        ZubRValue v;
        ZubCreateString(&v, text);
        return v;
    }

    static ZubRValue N(double value) { return ZubRValue(value); }

    static ZubRValue Strings(const std::vector<const char*>& texts) {
        ZubRValue value;
        value.pArray = ARRAY_RefAlloc();
        value.flags = 0;
        value.kind = VALUE_ARRAY;
        for (const char* text : texts) AddRValueToArray(&value, &static_cast<const RValue&>(S(text)));
        return value;
    }

    static std::vector<std::string> Elements(const RValue& array) {
        std::vector<std::string> texts;
        EXPECT_EQ(array.Kind(), VALUE_ARRAY);
        if (array.Kind() != VALUE_ARRAY || array.pArray == nullptr) return texts;
        for (int i = 0; i < array.pArray->length; ++i) texts.emplace_back(ZubGetString(array.pArray->m_Array, i));
        return texts;
    }

    static std::string Output(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    static std::string Warning(const char* text) { return std::string("Warning! - <unknown>(0) : ") + text + "\n"; }

private:
    RFunction m_entry{};
};
