#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../Code/ValueTestUtil.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_DLL.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Extension/Extension_Package.h"
#include "Files/Function/Function_Event.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Console.h"
#include "Platform/Platform_Paths.h"

using namespace valuetest;

namespace {

constexpr const char* kFixture = "libext_fixture.so";

// An extension chunk laid out as the game data file holds it; offsets
// count from the first byte, where the chunk's payload starts.
class ChunkWriter {
public:
    struct Function {
        const char* name;
        uint32_t id;
        uint32_t kind;
        uint32_t result;
        const char* external;
        int32_t argCount;
        std::vector<uint32_t> kinds;
    };
    struct File {
        const char* name;
        const char* init;
        const char* final;
        uint32_t kind;
        std::vector<Function> functions;
    };
    struct Option {
        const char* name;
        const char* value;
        uint32_t kind;
    };
    struct Package {
        const char* folder;
        const char* name;
        const char* version;
        std::vector<File> files;
        std::vector<Option> options;
    };

    std::vector<uint8_t> Build(const std::vector<Package>& packages) {
        m_bytes.clear();
        U32(static_cast<uint32_t>(packages.size()));
        const size_t slots = Reserve(packages.size());
        for (size_t i = 0; i < packages.size(); ++i) Patch(slots + i * 4, WritePackage(packages[i]));
        return m_bytes;
    }

private:
    size_t U32(uint32_t value) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + 4);
        std::memcpy(&m_bytes[at], &value, 4);
        return at;
    }
    size_t Reserve(size_t count) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + count * 4);
        return at;
    }
    void Patch(size_t at, uint32_t value) { std::memcpy(&m_bytes[at], &value, 4); }
    uint32_t Text(const char* text) {
        if (text == nullptr) return 0;
        const size_t at = m_bytes.size();
        m_bytes.insert(m_bytes.end(), text, text + std::strlen(text) + 1);
        while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
        return static_cast<uint32_t>(at);
    }
    uint32_t WriteFunction(const Function& f) {
        const uint32_t name = Text(f.name);
        const uint32_t external = Text(f.external);
        const auto at = static_cast<uint32_t>(U32(name));
        U32(f.id);
        U32(f.kind);
        U32(f.result);
        U32(external);
        U32(static_cast<uint32_t>(f.argCount));
        for (uint32_t kind : f.kinds) U32(kind);
        return at;
    }
    uint32_t WriteFile(const File& file) {
        std::vector<uint32_t> functions;
        for (const Function& f : file.functions) functions.push_back(WriteFunction(f));
        const uint32_t name = Text(file.name);
        const uint32_t final = Text(file.final);
        const uint32_t init = Text(file.init);
        const auto at = static_cast<uint32_t>(U32(name));
        U32(final);
        U32(init);
        U32(file.kind);
        U32(static_cast<uint32_t>(functions.size()));
        for (uint32_t offset : functions) U32(offset);
        return at;
    }
    uint32_t WritePackage(const Package& p) {
        std::vector<uint32_t> files;
        for (const File& file : p.files) files.push_back(WriteFile(file));
        std::vector<uint32_t> options;
        for (const Option& o : p.options) {
            const uint32_t name = Text(o.name);
            const uint32_t value = Text(o.value);
            options.push_back(static_cast<uint32_t>(U32(name)));
            U32(value);
            U32(o.kind);
        }
        const auto fileList = static_cast<uint32_t>(U32(static_cast<uint32_t>(files.size())));
        for (uint32_t offset : files) U32(offset);
        const auto optionList = static_cast<uint32_t>(U32(static_cast<uint32_t>(options.size())));
        for (uint32_t offset : options) U32(offset);
        const uint32_t folder = Text(p.folder);
        const uint32_t name = Text(p.name);
        const uint32_t version = Text(p.version);
        const auto at = static_cast<uint32_t>(U32(folder));
        U32(name);
        U32(version);
        U32(0);
        U32(fileList);
        U32(optionList);
        return at;
    }

    std::vector<uint8_t> m_bytes;
};

std::string g_output;
void Capture(const char* text) { g_output += text; }

class Extensions : public ::testing::Test {
protected:
    void SetUp() override {
        g_output.clear();
        g_pOutputFunc = Capture;
        g_fInhibitDefaultOutput = true;
        SetFilePrePend("/tmp");
    }
    void TearDown() override {
        Extension_Free();
        g_pOutputFunc = nullptr;
        g_fInhibitDefaultOutput = false;
        ExtDisabled = false;
        SetFilePrePend(nullptr);
    }

    bool Load(const std::vector<ChunkWriter::Package>& packages) {
        m_chunk = ChunkWriter().Build(packages);
        return Extension_Load(m_chunk.data(), static_cast<uint32_t>(m_chunk.size()), m_chunk.data());
    }

    // The fixture library's own counters.
    template <typename T>
    static T& Fixture(const char* name) {
        void* library = dlopen(DLL_GetFullPath(kFixture).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_NE(library, nullptr);
        auto* symbol = static_cast<T*>(dlsym(library, name));
        dlclose(library);
        return *symbol;
    }

    static ZubRValue Call(int index, std::vector<ZubRValue> args) {
        ZubRValue result = Str("untouched");
        DLL_Call(nullptr, nullptr, index, static_cast<int>(args.size()), args.data(), result);
        return result;
    }

    std::vector<uint8_t> m_chunk;
};

ChunkWriter::Function Fn(const char* name, uint32_t id, int32_t argc, std::vector<uint32_t> kinds = {}, uint32_t result = 2) {
    if (kinds.empty() && argc > 0) kinds.assign(static_cast<size_t>(argc), 2);
    return {name, id, 12, result, name, argc, kinds};
}

// ---------------------------------------------------------------- chunk

TEST_F(Extensions, ChunkModelKeepsSixteenKindsAndChecksOffsets) {
    ASSERT_TRUE(Load({}));
    EXPECT_TRUE(Extension_Main_packages.empty());

    std::vector<uint32_t> kinds(20, 2);
    kinds[3] = 1;
    ASSERT_TRUE(Load({{"Tools", "tools", "1.2", {{"tool.so", nullptr, nullptr, 0, {Fn("wide", 4, 20, kinds), Fn("any", 5, -1)}}}, {}},
                      {nullptr, "bare", nullptr, {}, {{"opt", nullptr, 2}}}}));
    ASSERT_EQ(Extension_Main_packages.size(), 2u);
    const CExtensionFunction& wide = Extension_Main_packages[0]->files[0].functions[0];
    EXPECT_EQ(wide.argCount, 20);
    EXPECT_EQ(wide.GetArgType(3), EXT_KIND_STRING);
    EXPECT_EQ(wide.GetArgType(19), EXT_KIND_NUMBER);
    EXPECT_EQ(Extension_Main_packages[0]->files[0].functions[1].argCount, -1);
    EXPECT_FALSE(Extension_Main_packages[1]->folder.has_value());
    EXPECT_FALSE(Extension_Main_packages[1]->options[0].value.has_value());

    // Every offset is checked against the file.
    std::vector<uint8_t> damaged = ChunkWriter().Build({{"Tools", "tools", "1", {}, {}}});
    const uint32_t outside = 0x7FFFFFF0;
    std::memcpy(&damaged[4], &outside, 4);
    EXPECT_FALSE(Extension_Load(damaged.data(), static_cast<uint32_t>(damaged.size()), damaged.data()));
    EXPECT_TRUE(Extension_Main_packages.empty());
    const uint32_t huge = 0x40000000;
    std::memcpy(&damaged[0], &huge, 4);
    EXPECT_FALSE(Extension_Load(damaged.data(), static_cast<uint32_t>(damaged.size()), damaged.data()));
}

TEST_F(Extensions, OptionsDecodeByKind) {
    ASSERT_TRUE(Load({{"Tools", "tools", "2.0", {}, {{"rate", "MC4x", 1}, {"on", "dHJ1ZQ==", 0}, {"yes", "VHJ1ZQ==", 0}, {"title", "aGk=", 2}}}}));
    const int package = Extension_FindName("tools");
    ASSERT_EQ(package, 0);
    ZubRValue value;
    Extension_Option_GetValue(package, "rate", value);
    EXPECT_EQ(value.val, static_cast<double>(0.1f));
    Extension_Option_GetValue(package, "on", value);
    EXPECT_EQ(value.val, 0.0);
    Extension_Option_GetValue(package, "yes", value);
    EXPECT_EQ(value.val, 1.0);
    Extension_Option_GetValue(package, "title", value);
    EXPECT_STREQ(value.pRefString->get(), "hi");
    Extension_Option_GetValue(package, "absent", value);
    EXPECT_EQ(value.kind, VALUE_UNDEFINED);
    Extension_Option_GetCount(package, value);
    EXPECT_EQ(value.val, 4.0);
    Extension_GetVersion(package, value);
    EXPECT_STREQ(value.pRefString->get(), "2.0");
    EXPECT_EQ(Extension_FindName("other"), -1);
}

// ---------------------------------------------------------------- preparation

TEST_F(Extensions, PreparationFillsTablesAndSkipsTheMakersPackage) {
    ASSERT_TRUE(Load({{"Tools", "tools", "1", {{kFixture, nullptr, nullptr, 0, {Fn("fix_add2", 3, 2)}}, {"notes.kez", nullptr, nullptr, 0, {Fn("scripted", 7, 0)}}}, {}},
                      {"ZarnGames", "maker", "1", {{"maker.so", nullptr, nullptr, 0, {Fn("hidden", 40, 0)}}}, {}}}));
    Extension_PrePrepare();
    EXPECT_EQ(Extension_MaxFunction(), 7);
    for (int id : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(Extension_CallList(id), -1) << id;
    EXPECT_GE(Extension_CallList(3), 0);
    EXPECT_EQ(Extension_CallKindOf(7), -1) << "script files are not libraries";
    EXPECT_EQ(Fixture<unsigned long>("g_interfaceSize"), 800u);
    EXPECT_EQ(Fixture<int>("g_interfaceNullSlots"), 0);
    EXPECT_EQ(g_output.find("maker.so"), std::string::npos);

    ZubRValue result;
    ZubRValue args[2] = {ZubRValue(2), ZubRValue(5)};
    EXPECT_TRUE(Extension_Call_DLL_Function(nullptr, nullptr, 3, 2, args, result));
    EXPECT_EQ(result.val, 7.0);
    EXPECT_EQ(Extension_Function_GetId("fix_add2"), 3);
    EXPECT_EQ(Extension_Function_GetArguments(3), 2);
    EXPECT_EQ(Extension_Function_GetArguments(99), -100);
}

TEST_F(Extensions, InitialiseRunsNativeFunctionsAndNeedsThemToExist) {
    ASSERT_TRUE(Load({{"Tools", "tools", "1", {{kFixture, "fix_init", nullptr, 0, {Fn("fix_init", 1, 0)}}}, {}}}));
    Extension_PrePrepare();
    const int before = Fixture<int>("g_initialised");
    EXPECT_TRUE(Extension_Initialize());
    EXPECT_EQ(Fixture<int>("g_initialised"), before + 1);

    ASSERT_TRUE(Load({{"Tools", "tools", "1", {{kFixture, "missing_init", nullptr, 0, {}}}, {}}}));
    Extension_PrePrepare();
    EXPECT_EQ(ErrorOf([] { Extension_Initialize(); }), "Could not locate initialization function missing_init");
    EXPECT_TRUE(Extension_Finalize());
}

// ---------------------------------------------------------------- native calls

TEST_F(Extensions, LibrariesLoadOnlyFromTheInstallFolderWithFallbackNames) {
    std::string path;
    EXPECT_NE(DLL_TryLoadModule("ext_fixture.dll", &path), nullptr) << "ext_fixture.dll, ext_fixture.so, libext_fixture.so";
    EXPECT_EQ(path, DLL_GetFullPath("ext_fixture.dll"));
    g_output.clear();
    EXPECT_EQ(DLL_TryLoadModule("foo.dll", &path), nullptr);
    EXPECT_NE(g_output.find("dlopen(" + DLL_GetFullPath("foo.dll") + ") failed with error: \""), std::string::npos) << g_output;
    for (const char* hostile : {"../tests/libext_fixture.so", "/usr/lib/x86_64-linux-gnu/libz.so.1", "", ".."}) {
        EXPECT_EQ(DLL_GetFullPath(hostile), "") << hostile;
        EXPECT_EQ(DLL_TryLoadModule(hostile, &path), nullptr) << hostile;
    }
}

TEST_F(Extensions, DefinitionsCheckTheParameterLimits) {
    std::string path;
    void* library = DLL_TryLoadModule(kFixture, &path);
    ASSERT_NE(library, nullptr);
    int32_t numbers[17] = {};
    EXPECT_EQ(DLL_Define(library, path.c_str(), "fix_sum16", DLL_CALL_CDECL, 17, numbers, false), -1);
    EXPECT_NE(g_output.find("ERROR :: Extension function fix_sum16 has too many parameters (limit 16) - has 17\n"),
              std::string::npos);
    int32_t thirdText[5] = {0, 0, 1, 0, 0};
    EXPECT_EQ(DLL_Define(library, path.c_str(), "fix_sum16", DLL_CALL_CDECL, 5, thirdText, false), -1);
    EXPECT_NE(g_output.find("ERROR :: Extension function fix_sum16 has more than 4 parameters and they are not all numbers\n"),
              std::string::npos);
    EXPECT_EQ(DLL_Define(library, path.c_str(), "nothing", DLL_CALL_CDECL, 2, numbers, false), -1);
    EXPECT_NE(g_output.find("Could not find function \"nothing\" in \"" + path + "\" with argument types [0, 0].\n"),
              std::string::npos);
    EXPECT_GE(DLL_Define(library, path.c_str(), "fix_builtin", DLL_CALL_CDECL, 17, numbers, false), 0)
        << "the built-in form has no limit";
}

TEST_F(Extensions, CallsPassExactlyTheDeclaredParameters) {
    std::string path;
    void* library = DLL_TryLoadModule(kFixture, &path);
    const int32_t numbers[16] = {};
    const int32_t textNumberText[3] = {1, 0, 1};
    const int add4 = DLL_Define(library, path.c_str(), "fix_add4", DLL_CALL_CDECL, 4, numbers, false);
    const int join = DLL_Define(library, path.c_str(), "fix_join", DLL_CALL_STDCALL, 3, textNumberText, true);
    const int sum16 = DLL_Define(library, path.c_str(), "fix_sum16", DLL_CALL_CDECL, 16, numbers, false);
    const int builtin = DLL_Define(library, path.c_str(), "fix_builtin", DLL_CALL_CDECL, 0, numbers, false);
    EXPECT_EQ(DLL_Define(library, path.c_str(), "fix_add4", DLL_CALL_CDECL, 4, numbers, false), add4);

    EXPECT_EQ(Call(add4, {1, 2, 3, 4.5}).val, 10.5);
    EXPECT_STREQ(Call(join, {Str("name"), 2, Str("end")}).pRefString->get(), "name:2:end");
    EXPECT_STREQ(Call(join, {3, Str("x"), 1}).pRefString->get(), "(null):0:(null)");
    std::vector<ZubRValue> many;
    for (int i = 1; i <= 16; ++i) many.emplace_back(i);
    EXPECT_EQ(Call(sum16, many).val, 136.0);
    EXPECT_EQ(Call(builtin, {1, 2, 3}).val, 103.0);

    const int calls = Fixture<int>("g_calls");
    const ZubRValue wrongCount = Call(add4, {1, 2, 3});
    EXPECT_EQ(wrongCount.kind, VALUE_REAL);
    EXPECT_EQ(wrongCount.val, 0.0);
    EXPECT_EQ(Call(999, {}).val, 0.0);
    ExtDisabled = true;
    EXPECT_EQ(Call(add4, {1, 2, 3, 4}).val, 0.0);
    EXPECT_EQ(Call(builtin, {}).val, 100.0);
    EXPECT_EQ(Fixture<int>("g_calls"), calls);
}

TEST_F(Extensions, RegisterCallbacksGetsTheFourEntryPoints) {
    std::string path;
    void* library = DLL_TryLoadModule(kFixture, &path);
    Fixture<int>("g_callbacksRegistered") = 0;
    DLL_Define(library, path.c_str(), "fix_RegisterCallbacks", DLL_CALL_CDECL, 4, nullptr, false);
    EXPECT_EQ(Fixture<int>("g_callbacksRegistered"), 4);
}

}  // namespace

namespace {

TEST_F(Extensions, ExternalDefineCallAndFreeUseTheInstallFolder) {
    ZubRValue index = Str("none");
    std::vector<ZubRValue> define = {Str(kFixture), Str("fix_add2"), 0, 0, 2, 0, 0};
    F_ExternalDefine(index, nullptr, nullptr, static_cast<int>(define.size()), define.data());
    ASSERT_EQ(index.kind, VALUE_REAL);
    ASSERT_GE(index.val, 0.0);
    std::vector<ZubRValue> call = {index, 3, 4};
    ZubRValue sum;
    F_ExternalCall(sum, nullptr, nullptr, 3, call.data());
    EXPECT_EQ(sum.val, 7.0);

    std::vector<ZubRValue> escape = {Str("../tests/libext_fixture.so"), Str("fix_add2"), 0, 0, 2, 0, 0};
    EXPECT_EQ(ErrorOf([&] {
                  ZubRValue result;
                  F_ExternalDefine(result, nullptr, nullptr, static_cast<int>(escape.size()), escape.data());
              }),
              "Error defining an external function.");

    std::vector<ZubRValue> name = {Str(kFixture)};
    ZubRValue ignored;
    F_ExternalFree(ignored, nullptr, nullptr, 1, name.data());
    F_ExternalCall(sum, nullptr, nullptr, 3, call.data());
    EXPECT_EQ(sum.val, 0.0) << "a freed library's functions answer 0";
}

}  // namespace

namespace {

TEST(ExtensionSelectors, ArgumentCountShapesTheSelector) {
    EXPECT_EQ(CallExtensionFunction("name", 3), "name:Arg1:Arg2:");
    EXPECT_EQ(CallExtensionFunction("name", 1), "name:");
    EXPECT_EQ(CallExtensionFunction("name", 0), "name");
}

}  // namespace
