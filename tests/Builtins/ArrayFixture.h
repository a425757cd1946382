// Runs array built-ins directly under their own names, with number arrays
// built and read back and small built-ins to pass as callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../Code/MethodFixture.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Array.h"

class ArrayFixture : public MethodFixture {
protected:
    void SetUp() override {
        MethodFixture::SetUp();
        Function_Add("is_even", IsEven, 2, false);
        s_calls.clear();
    }

    void TearDown() override {
        g_pFunction = nullptr;
        g_fIndexOutOfRange = 0;
        MethodFixture::TearDown();
    }

    // The built-in's result, which starts undefined; errors name `name`.
    ZubRValue Call(TRoutine routine, std::vector<RValue> args, const char* name = "array_builtin") {
        m_entry = RFunction{name, routine, -1};
        g_pFunction = &m_entry;
        ZubRValue result;
        result.kind = VALUE_UNDEFINED;
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    static ZubRValue Array(const std::vector<double>& numbers) {
        ZubRValue value;
        value.pArray = ARRAY_RefAlloc();
        value.flags = 0;
        value.kind = VALUE_ARRAY;
        for (double n : numbers) AddRValueToArray(&value, &static_cast<const RValue&>(ZubRValue(n)));
        return value;
    }

    static std::vector<double> Elements(const RValue& array) {
        std::vector<double> numbers;
        EXPECT_EQ(array.Kind(), VALUE_ARRAY);
        if (array.Kind() != VALUE_ARRAY || array.pArray == nullptr) return numbers;
        for (int i = 0; i < array.pArray->length; ++i) numbers.push_back(REAL_RValue_Ex(&array.pArray->m_Array[i]));
        return numbers;
    }

    // The callbacks as method values.
    static RValue Callback(TRoutine routine, int arity) { return ObjectValue(JS_SetupFunction(routine, arity, false)); }
    static RValue EvenTest() { return Callback(IsEven, 2); }

    // Arguments of every callback call (numbers only).
    static inline std::vector<std::vector<double>> s_calls;

    static void IsEven(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
        Record(argc, args);
        result.val = static_cast<int64_t>(args[0].val) % 2 == 0 ? 1.0 : 0.0;
        result.flags = 0;
        result.kind = VALUE_BOOL;
    }

    static void Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
        Record(argc, args);
        result = Number(args[0].val + args[1].val);
    }

    static void Descending(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
        Record(argc, args);
        result = Number(args[1].val - args[0].val);
    }

    static std::string Warnings(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

private:
    static void Record(int argc, RValue* args) {
        std::vector<double> call;
        for (int i = 0; i < argc; ++i) call.push_back(args[i].val);
        s_calls.push_back(call);
    }

    RFunction m_entry{};
};
