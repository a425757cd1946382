#include <gtest/gtest.h>

#include "Files/Language/Language_Manager.h"
#include "GameImage.h"
#include "LanguageWriter.h"
#include "Platform/MemoryManager.h"

namespace {

using iosbuild::IosLanguageTable;

struct Written {
    std::vector<uint8_t> bytes;
    iosbuild::LanguagesLayout layout;
};

Written Write(const IosLanguageTable& table) {
    iosbuild::IosWriter writer;
    Written written;
    written.layout = iosbuild::WriteLanguages(writer, table);
    written.bytes = writer.Finish();
    return written;
}

bool Load(const GameImage& image, const Written& written) {
    testing::internal::CaptureStdout();
    const bool ok = CLangMan::Language_Load(image.At(written.layout.payload), image.View().U32(written.layout.payload - 4),
                                            image.File());
    testing::internal::GetCapturedStdout();
    return ok;
}

const IosLanguageTable ENGLISHES = {
    {"greeting", "farewell"},
    {{"en", "US", {"Howdy", "Bye"}}, {"en", "", {"Hello", std::nullopt}}, {"en", "GB", {"Hullo", "Cheerio"}}},
};

class Languages : public ::testing::Test {
protected:
    void TearDown() override { CLangMan::Clear(); }
};

TEST_F(Languages, TableReadsInPlace) {
    const Written written = Write(ENGLISHES);
    GameImage image(written.bytes);
    ASSERT_TRUE(Load(image, written));
    EXPECT_EQ(CLangMan::m_NumLanguages, 3);
    EXPECT_EQ(CLangMan::m_NumStrings, 2);
    EXPECT_EQ(CLangMan::m_nActiveLanguage, 0);
    EXPECT_STREQ(CLangMan::m_StringIDs[1], "farewell");
    EXPECT_STREQ(CLangMan::m_pLanguages[2].strings[1], "Cheerio");
    EXPECT_TRUE(MemoryInWad(CLangMan::m_pLanguages[2].strings[1]));
    EXPECT_EQ(CLangMan::m_pLanguages[1].strings[1], nullptr);
}

TEST_F(Languages, ActiveLanguageByNameAndRegion) {
    const Written written = Write(ENGLISHES);
    GameImage image(written.bytes);
    ASSERT_TRUE(Load(image, written));
    const struct {
        const char* name;
        const char* region;
        int chosen;
    } cases[] = {{"en", "AU", 1}, {"en", "GB", 2}, {"en", "US", 0}, {"fr", "FR", 0}};
    for (const auto& c : cases) {
        CLangMan::SetActiveLanguage(c.name, c.region);
        EXPECT_EQ(CLangMan::m_nActiveLanguage, c.chosen) << c.name << "/" << c.region;
    }
    CLangMan::SetActiveLanguage("en", "GB");
    char* name = nullptr;
    char* region = nullptr;
    CLangMan::GetActiveLanguage(&name, &region);
    EXPECT_STREQ(name, "en");
    EXPECT_STREQ(region, "GB");
    MemoryManager::Free(name, false);
    MemoryManager::Free(region, false);
}

TEST_F(Languages, NoStringsLeavesAnEmptyTable) {
    const Written written = Write({{}, {{"en", "US", {}}, {"fr", "FR", {}}, {"de", "DE", {}}}});
    GameImage image(written.bytes);
    ASSERT_TRUE(Load(image, written));
    EXPECT_EQ(CLangMan::m_NumLanguages, 0);
    EXPECT_EQ(CLangMan::m_nActiveLanguage, -1);
    char* name = reinterpret_cast<char*>(1);
    char* region = reinterpret_cast<char*>(1);
    CLangMan::GetActiveLanguage(&name, &region);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(region, nullptr);
}

TEST_F(Languages, DamagedTablesAreRejected) {
    struct Case {
        const char* what;
        uint32_t at;  // from the payload
        uint32_t value;
    };
    const Case cases[] = {
        {"languages past the chunk", 4, 4},
        {"strings past the chunk", 8, 3},
        {"counts overflowing", 4, 0x7FFFFFFF},
        {"both counts huge", 8, 0x7FFFFFFF},
        {"identifier outside the file", 12, 0xFFFFFFF0},
        {"translation outside the file", 12 + 8 + 8 + 4, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Written written = Write(ENGLISHES);
        iosbuild::PokeU32(written.bytes, written.layout.payload + c.at, c.value);
        if (c.at == 8 && c.value == 0x7FFFFFFF) iosbuild::PokeU32(written.bytes, written.layout.payload + 4, 0x7FFFFFFF);
        GameImage image(written.bytes);
        EXPECT_FALSE(Load(image, written));
        EXPECT_EQ(CLangMan::m_NumLanguages, 0);
        EXPECT_EQ(CLangMan::m_nActiveLanguage, -1);
    }
}

}  // namespace
