// The fixture game's data file (made by the build from its manifest and
// code list) and its compiled code, linked into this program, agree: every
// code index iosbuild wrote names the function the code table holds there,
// and the asset header names the assets the file holds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Kez.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "GameAssets.h"
#include "ManifestGame.h"

namespace {

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadLines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FixtureGame : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = ReadFile(FIXTURE_IOS);
        ASSERT_FALSE(m_file.empty()) << FIXTURE_IOS;
        m_view = WadView{m_file.data(), m_file.size()};
        uint64_t offset = 8;
        WadChunk chunk;
        while (Wad_NextChunk(m_view, offset, chunk) == WadStep::Chunk) m_chunks[chunk.tag] = chunk;
        InitLLVM(&m_vars);
    }

    // The compiled function name at the code index.
    std::string CodeName(int32_t index) const {
        if (index < 0 || static_cast<uint32_t>(index) >= m_vars.numCompiledFunctions) return "<no code>";
        return m_vars.pCompiledFunctions[index].name;
    }

    uint64_t Payload(const char* tag) const { return m_chunks.at(tag).offset + 8; }

    // A chunk of a count and code indices, as compiled names.
    std::vector<std::string> CodeNames(const char* tag) const {
        const uint64_t at = Payload(tag);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < m_view.U32(at); ++i) names.push_back(CodeName(m_view.I32(at + 4 + 4 * i)));
        return names;
    }

    // The name of each record of a chunk of a count and record offsets.
    std::vector<std::string> RecordNames(const char* tag) const {
        const uint64_t at = Payload(tag);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < m_view.U32(at); ++i) names.push_back(m_view.Text(m_view.U32(m_view.U32(at + 4 + 4 * i))));
        return names;
    }

    std::vector<uint8_t> m_file;
    WadView m_view;
    std::map<std::string, WadChunk> m_chunks;
    SLLVMVars m_vars{};
};

TEST_F(FixtureGame, CodeListIsTheCodeTableInOrder) {
    std::vector<std::string> table;
    for (uint32_t i = 0; i < m_vars.numCompiledFunctions; ++i) table.push_back(m_vars.pCompiledFunctions[i].name);
    EXPECT_EQ(ReadLines(FIXTURE_CODELIST), table);
    EXPECT_EQ(table.size(), 5u);
}

TEST_F(FixtureGame, ScriptRecordsNameTheirCompiledFunctions) {
    const uint64_t at = Payload("SCPT");
    std::vector<std::pair<std::string, std::string>> records;
    for (uint32_t i = 0; i < m_view.U32(at); ++i) {
        const uint32_t record = m_view.U32(at + 4 + 4 * i);
        records.emplace_back(m_view.Text(m_view.U32(record)), CodeName(m_view.I32(record + 4)));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"kez_Script_scr_fixture_add", "kez_Script_scr_fixture_add"},
        {"kez_Script_scr_fixture_twice", "kez_Script_scr_fixture_twice"},
        {"fixture_math", "kez_GlobalScript_fixture_math"},
    };
    EXPECT_EQ(records, expected);
}

TEST_F(FixtureGame, ScriptFileBodiesAndGameEndCodeNameTheirFunctions) {
    EXPECT_EQ(CodeNames("GLOB"), std::vector<std::string>{"kez_GlobalScript_fixture_math"});
    EXPECT_EQ(CodeNames("HXEN"), std::vector<std::string>{"kez_Script_scr_fixture_twice"});
}

TEST_F(FixtureGame, AssetHeaderNamesTheAssetsOfTheFile) {
    EXPECT_EQ(RecordNames("OBJT").at(obj_fixture), "obj_fixture");
    EXPECT_EQ(RecordNames("ROOM").at(rm_fixture), "rm_fixture");
}

// The object loader's state for the file, restored at the end.
class LoadedObjects {
public:
    LoadedObjects(std::vector<uint8_t>& file, SLLVMVars& vars)
        : m_savedVersion(g_wadVersion), m_savedZubC(g_fZubC) {
        g_wadVersion = iosbuild::GAME_FORMAT_VERSION;
        g_fZubC = true;
        g_pLLVMVars = &vars;
        Wad_SetBounds(file.data(), file.size());
        Object_Init();
    }
    ~LoadedObjects() {
        Object_Init();
        Wad_SetBounds(nullptr, 0);
        g_pLLVMVars = nullptr;
        g_wadVersion = m_savedVersion;
        g_fZubC = m_savedZubC;
    }
    LoadedObjects(const LoadedObjects&) = delete;
    LoadedObjects& operator=(const LoadedObjects&) = delete;

private:
    int m_savedVersion;
    bool m_savedZubC;
};

// The runner's own object loader reads the events and binds their code.
TEST_F(FixtureGame, ObjectEventsBindTheirCompiledEvents) {
    LoadedObjects loaded(m_file, m_vars);
    const WadChunk& objects = m_chunks.at("OBJT");
    ASSERT_TRUE(Object_Load(objects.payload, objects.length, m_file.data()));
    const CObjectHox* type = Object_Data(obj_fixture);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->m_depth, -10);
    for (auto [event, name] : {std::pair{EVENT_CREATE, "kez_Object_obj_fixture_Create_0"},
                               std::pair{EVENT_STEP, "kez_Object_obj_fixture_Step_0"}}) {
        const CEvent* handler = type->GetEventDirect(event, 0);
        ASSERT_NE(handler, nullptr) << name;
        ASSERT_NE(handler->m_code, nullptr) << name;
        ASSERT_NE(handler->m_code->m_pCompiled, nullptr) << name;
        EXPECT_STREQ(handler->m_code->m_pCompiled->name, name);
    }
}

}  // namespace
