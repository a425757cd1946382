#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Files/Base/IniFile.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Kez.h"
#include "Files/Run/Run_Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Load.h"
#include "GameImage.h"
#include "ListWriter.h"
#include "LoaderFiles.h"
#include "TextureWriter.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace {

using iosbuild::IosWriter;

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

void RegisterCorruptFunction() {
    int index = -1;
    if (!Code_Function_Find("loader_corrupt_fn", &index)) Function_Add("loader_corrupt_fn", Nothing, 0, false);
}

bool FirstPass(const std::vector<uint8_t>& bytes, std::string* printed = nullptr) {
    GameImage image(bytes);
    bool ok = false;
    const std::string output = Printed([&] { ok = GetResolution(image.File(), image.Length()); });
    if (printed != nullptr) *printed = output;
    return ok;
}

bool SecondPass(const std::vector<uint8_t>& bytes, std::string* printed = nullptr) {
    GameImage image(bytes);
    bool ok = false;
    const std::string output = Printed([&] { ok = LoadGameData(image.File(), image.Length()); });
    if (printed != nullptr) *printed = output;
    return ok;
}

class GameLoad : public ::testing::Test {
protected:
    void SetUp() override {
        g_pLLVMVars = nullptr;
        FINALIZE_Runner_Form();
    }
    void TearDown() override { FINALIZE_Runner_Form(); }
};

TEST_F(GameLoad, EmptyChunksAreSkippedInTheFirstPass) {
    const auto empty = GameFile(15, [](IosWriter& writer) {
        writer.BeginChunk("VARI");
        writer.EndChunk();
    });
    std::string printed;
    EXPECT_TRUE(FirstPass(empty, &printed));
    EXPECT_TRUE(Contains(printed, "Get Header Information\n"));
    EXPECT_FALSE(Contains(printed, "VARI_Load()"));
}

TEST_F(GameLoad, UnknownTagFailsTheLoad) {
    uint32_t glob = 0;
    std::vector<uint8_t> bytes = GameFile(15, [&](IosWriter& writer) { glob = iosbuild::WriteCodeList(writer, "GLOB", {}); });
    iosbuild::PokeU32(bytes, glob - 8, 0x4B4E5558);  // "XUNK"
    std::string printed;
    EXPECT_FALSE(SecondPass(bytes, &printed));
    EXPECT_TRUE(Contains(printed, "unknown Chunk XUNK:"));
}

TEST_F(GameLoad, ListsAndFeaturesAreKept) {
    const auto bytes = GameFile(15, [](IosWriter& writer) {
        iosbuild::WriteCodeList(writer, "GLOB", {4, 2});
        iosbuild::WriteCodeList(writer, "HXEN", {7});
        iosbuild::WriteFeatures(writer, {"flex", "tags"});
    });
    GameImage image(bytes);
    Printed([&] { EXPECT_TRUE(LoadGameData(image.File(), image.Length())); });
    ASSERT_EQ(g_numGlobalScripts, 2);
    EXPECT_EQ(g_pGlobalScripts[0], 4);
    EXPECT_EQ(g_pGlobalScripts[1], 2);
    ASSERT_EQ(g_numGameEndScripts, 1);
    EXPECT_EQ(g_pGameEndScripts[0], 7);
    EXPECT_TRUE(IsFeatureEnabled("tags"));
    EXPECT_FALSE(IsFeatureEnabled("tag"));
    FINALIZE_Runner_Form();
    EXPECT_FALSE(IsFeatureEnabled("tags"));
}

TEST_F(GameLoad, ScriptListsNameOnlyCompiledFunctions) {
    uint32_t glob = 0;
    std::vector<uint8_t> bytes = GameFile(15, [&](IosWriter& writer) { glob = iosbuild::WriteCodeList(writer, "GLOB", {0, 2}); });
    SLLVMVars vars{};
    vars.numCompiledFunctions = 3;
    g_pLLVMVars = &vars;
    GameImage image(bytes);
    Printed([&] { EXPECT_TRUE(GLOB_Load(image.At(glob), 12, image.File())); });
    iosbuild::PokeU32(bytes, glob + 8, 3);
    GameImage damaged(bytes);
    const std::string printed = Printed([&] { EXPECT_FALSE(GLOB_Load(damaged.At(glob), 12, damaged.File())); });
    EXPECT_TRUE(Contains(printed, "Damaged game data: script-file list"));
    g_pLLVMVars = nullptr;
}

TEST_F(GameLoad, PageEntriesPointAtTheirTexturesAndAnIndexPastThemIsLeft) {
    std::vector<uint32_t> entries;
    const auto bytes = GameFile(15, [&](IosWriter& writer) {
        entries = iosbuild::WritePages(writer, {{.texture = 1}, {.texture = 2}, {.texture = 0}});
        iosbuild::WriteTextures(writer, {{.width = 8, .height = 8, .data = {1, 2, 3, 4}}, {.width = 4, .height = 4, .data = {}}});
    });
    GameImage image(bytes);
    std::string printed = Printed([&] { EXPECT_TRUE(LoadGameData(image.File(), image.Length())); });
    auto texture = [&](int i) { return image.View().U32(entries[i] + 20) & 0xFFFF; };
    EXPECT_EQ(texture(0), static_cast<uint32_t>(g_ZubTextures[1]));
    EXPECT_EQ(texture(1), 2u);
    EXPECT_EQ(texture(2), static_cast<uint32_t>(g_ZubTextures[0]));
    EXPECT_EQ(printed.find("what!!!!\n"), printed.rfind("what!!!!\n"));
    EXPECT_TRUE(Contains(printed, "what!!!!\n"));
}

// Corrupt files: each is refused with a message and nothing is read or
// written outside the file (the image ends at an inaccessible page).
struct Corrupt {
    const char* what;
    bool firstPass;
    std::function<std::vector<uint8_t>()> make;
};

std::vector<uint8_t> Poked(std::vector<uint8_t> bytes, uint32_t at, uint32_t value) {
    iosbuild::PokeU32(bytes, at, value);
    return bytes;
}

// One code entry of four words with a reference to the function or variable
// at word 1 and 3 (the last entry of its table); poke says what to damage.
std::vector<uint8_t> Referencing(int version, bool variable, std::function<void(std::vector<uint8_t>&, const iosbuild::CodeLayout&, uint32_t)> poke) {
    const std::vector<iosbuild::IosCode> codes = {{"a", {Instruction(9), 0, Instruction(9), 0}}};
    IosWriter writer;
    iosbuild::IosHeader header;
    header.version = static_cast<uint8_t>(version);
    iosbuild::WriteHeader(writer, header);
    const iosbuild::CodeLayout layout = iosbuild::WriteCode(writer, version, codes);
    const std::vector<iosbuild::IosCodeRef> refs = {{0, 1}, {0, 3}};
    uint32_t table = 0;
    if (variable) {
        const std::vector<iosbuild::IosVariable> variables = {
            {"loader_pad_a", 0, 0, {}}, {"loader_pad_b", 0, 0, {}}, {"loader_corrupt_var", 0, 0, refs}};
        table = iosbuild::WriteVariables(writer, version, codes, layout, {}, variables);
    } else {
        const std::vector<iosbuild::IosFunction> functions = {{"loader_corrupt_fn", refs}};
        table = iosbuild::WriteFunctions(writer, version, layout, functions);
    }
    std::vector<uint8_t> bytes = writer.Finish();
    poke(bytes, layout, table);
    return bytes;
}

// The offset of the last table entry's first-reference field.
uint32_t FirstField(const std::vector<uint8_t>& bytes, uint32_t table) {
    uint32_t length;
    std::memcpy(&length, &bytes[table - 4], 4);
    return table + length - 4;
}

std::vector<Corrupt> CorruptFiles() {
    const uint32_t beyond = 0x7FFFFF00;
    return {
        {"empty file", true, [] { return std::vector<uint8_t>{}; }},
        {"file without a header chunk", true, [] { return IosWriter().Finish(); }},
        {"header room count past the header", true,
         [] {
             IosWriter writer;
             iosbuild::IosHeader header;
             header.version = 14;
             const auto layout = iosbuild::WriteHeader(writer, header);
             return Poked(writer.Finish(), layout.roomOrderCount, 1000);
         }},
        {"header text past the file", true,
         [=] {
             IosWriter writer;
             const auto layout = iosbuild::WriteHeader(writer, {});
             return Poked(writer.Finish(), layout.payload + 40, beyond);
         }},
        {"variable chain starting past the file", true,
         [=] { return Referencing(15, true, [=](auto& bytes, auto&, uint32_t table) { iosbuild::PokeU32(bytes, FirstField(bytes, table), beyond); }); }},
        {"variable chain hopping before the file", true,
         [] {
             return Referencing(15, true, [](auto& bytes, const auto& layout, uint32_t) {
                 iosbuild::PokeU32(bytes, layout.code[0] + 4, 0x08000000);
             });
         }},
        {"global variable count past the table", true,
         [] { return Referencing(15, true, [](auto& bytes, auto&, uint32_t table) { iosbuild::PokeU32(bytes, table, 0x7149F2CA); }); }},
        {"old variable chain hopping past the file", true,
         [] {
             return Referencing(14, true, [](auto& bytes, const auto& layout, uint32_t) {
                 iosbuild::PokeU32(bytes, layout.code[0] + 4, 0x0FFFFFF0);
             });
         }},
        {"function chain starting past the file", false,
         [=] { return Referencing(15, false, [=](auto& bytes, auto&, uint32_t table) { iosbuild::PokeU32(bytes, FirstField(bytes, table), beyond); }); }},
        {"function reference inside the file header", false,
         [] { return Referencing(15, false, [](auto& bytes, auto&, uint32_t table) { iosbuild::PokeU32(bytes, FirstField(bytes, table), 2); }); }},
        {"function chain hopping past the file", false,
         [] {
             return Referencing(15, false, [](auto& bytes, const auto& layout, uint32_t) {
                 iosbuild::PokeU32(bytes, layout.code[0] + 4, 0x7FFFFFF0);
             });
         }},
        {"function count past the table", false,
         [] { return Referencing(15, false, [](auto& bytes, auto&, uint32_t table) { iosbuild::PokeU32(bytes, table, 2); }); }},
        {"code entry past the file", false,
         [=] { return Referencing(14, false, [=](auto& bytes, const auto& layout, uint32_t) { iosbuild::PokeU32(bytes, layout.payload + 4, beyond); }); }},
        {"code block past the file", false,
         [] {
             return Referencing(14, false, [](auto& bytes, const auto& layout, uint32_t) {
                 iosbuild::PokeU32(bytes, layout.entries[0] + 4, 0x100000);
             });
         }},
        {"script-file count past the chunk", false,
         [] {
             uint32_t glob = 0;
             auto bytes = GameFile(15, [&](IosWriter& writer) { glob = iosbuild::WriteCodeList(writer, "GLOB", {1}); });
             return Poked(bytes, glob, 3);
         }},
        {"feature name past the file", false,
         [=] {
             uint32_t feat = 0;
             auto bytes = GameFile(15, [&](IosWriter& writer) { feat = iosbuild::WriteFeatures(writer, {"x"}); });
             return Poked(bytes, feat + 4, beyond);
         }},
        {"texture record past the file", false,
         [=] {
             std::vector<uint32_t> records;
             auto bytes = GameFile(15, [&](IosWriter& writer) { records = iosbuild::WriteTextures(writer, {{}}); });
             return Poked(bytes, records[0] - 4, beyond);
         }},
        {"page entry past the file", false,
         [=] {
             std::vector<uint32_t> entries;
             auto bytes = GameFile(15, [&](IosWriter& writer) {
                 entries = iosbuild::WritePages(writer, {{}});
                 iosbuild::WriteTextures(writer, {{}});
             });
             return Poked(bytes, entries[0] - 4, beyond);
         }},
    };
}

TEST_F(GameLoad, CorruptFilesAreRefusedWithoutLeavingTheBuffer) {
    RegisterCorruptFunction();
    for (const Corrupt& c : CorruptFiles()) {
        SCOPED_TRACE(c.what);
        std::string printed;
        const std::vector<uint8_t> bytes = c.make();
        if (c.firstPass) {
            EXPECT_FALSE(FirstPass(bytes, &printed));
        } else {
            g_wadVersion = 0;
            ASSERT_TRUE(FirstPass(bytes));
            EXPECT_FALSE(SecondPass(bytes, &printed));
        }
        EXPECT_TRUE(Contains(printed, "Damaged game data")) << printed;
    }
}

class GameFileOnDisk : public GameLoad {
protected:
    void SetUp() override {
        GameLoad::SetUp();
        m_folder = std::filesystem::temp_directory_path() / ("loader_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        GameLoad::TearDown();
    }
    void Put(const char* name, const std::string& text) { std::ofstream(m_folder / name, std::ios::binary) << text; }

    std::filesystem::path m_folder;
};

TEST_F(GameFileOnDisk, GameOptionsAndDebugFileAreReadFromBesideEachOther) {
    const auto bytes = GameFile(15, [](IosWriter&) {});
    Put("game.ios", std::string(bytes.begin(), bytes.end()));
    Put("options.ini", "[Mac]\nMajorVersion=3\nBuildVersion=17\n");
    const std::string path = (m_folder / "game.ios").string();
    Printed([&] { EXPECT_TRUE(Runner_ReadGameFile(path.c_str())); });
    EXPECT_STREQ(g_pGameFileName, path.c_str());
    EXPECT_EQ(g_GameFileLength, bytes.size());
    EXPECT_EQ(g_GameFileSize, bytes.size() + 128);
    ASSERT_NE(g_pGameINI, nullptr);
    EXPECT_EQ(g_MajorVersion, 3);
    EXPECT_EQ(g_BuildVersion, 17);
    EXPECT_EQ(std::string(g_pGameININame), (m_folder / "options.ini").string());
    EXPECT_EQ(g_pDebugFile, nullptr);
}

TEST_F(GameFileOnDisk, MissingFileIsReported) {
    const std::string path = (m_folder / "absent.ios").string();
    std::string printed = Printed([&] { EXPECT_FALSE(Runner_ReadGameFile(path.c_str())); });
    EXPECT_TRUE(Contains(printed, "FAILED to load File " + path));
    EXPECT_EQ(g_pGameINI, nullptr);
}

TEST(GameFilePath, ComesFromTheArgumentOrTheInstallFolder) {
    const auto install = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(Runner_GameFilePath(nullptr), (install / "game.ios").string());
    EXPECT_EQ(Runner_GameFilePath("/data/../games/x.ios"), "/games/x.ios");
    EXPECT_EQ(Runner_GameFilePath("x.ios"), (std::filesystem::current_path() / "x.ios").string());
}

}  // namespace
