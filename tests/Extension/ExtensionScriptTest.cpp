#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../Code/MethodFixture.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_DLL.h"
#include "Files/Extension/Extension_Main.h"
#include "Platform/Platform_Paths.h"

namespace {

// A package of one file whose initialisation and finalisation functions
// are also native functions of the fixture library.
class ExtensionScripts : public MethodFixture {
protected:
    static inline int s_scriptRuns = 0;

    void SetUp() override {
        MethodFixture::SetUp();
        s_scriptRuns = 0;
        SetFilePrePend("/tmp");
        AddScript("kez_Script_fix_init", CountRun);
        Extension_Class_Free();
        auto* package = new CExtensionPackage();
        package->folder = "Tools";
        package->name = "tools";
        CExtensionFile file;
        file.fileName = "libext_fixture.so";
        file.initFunction = "fix_init";
        file.finalFunction = "fix_init";
        CExtensionFunction function;
        function.name = "fix_init";
        function.externalName = "fix_init";
        function.id = 0;
        function.kind = 12;
        function.argCount = 0;
        file.functions.push_back(function);
        package->files.push_back(file);
        Extension_Main_packages.push_back(package);
        Extension_Main_number = 1;
        Extension_PrePrepare();
    }
    void TearDown() override {
        SetFilePrePend(nullptr);
        MethodFixture::TearDown();
    }

    static ZubRValue* CountRun(CInstance*, CInstance*, ZubRValue& result, int, ZubRValue**) {
        ++s_scriptRuns;
        return &result;
    }

    static int NativeRuns() {
        void* library = dlopen(DLL_GetFullPath("libext_fixture.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
        const int runs = library != nullptr ? *static_cast<int*>(dlsym(library, "g_initialised")) : -1;
        if (library != nullptr) dlclose(library);
        return runs;
    }
};

TEST_F(ExtensionScripts, AScriptOfTheSameNameRunsInsteadOfTheNativeFunction) {
    const int native = NativeRuns();
    EXPECT_TRUE(Extension_Initialize());
    EXPECT_TRUE(Extension_Finalize());
    EXPECT_EQ(s_scriptRuns, 2);
    EXPECT_EQ(NativeRuns(), native);
}

}  // namespace
