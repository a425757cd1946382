// The high-score table: ordering, the "hiscore.dat" layout and its loading.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Score.h"
#include "SaveArea.h"

namespace {

class HighScores : public ::testing::Test {
protected:
    void SetUp() override {
        m_area.Open();
        INITIALIZE_Score();
        g_HighScore_Changed = false;
    }
    void TearDown() override {
        g_HighScore_Changed = false;
        m_area.Close();
    }

    SaveArea m_area;

    static std::vector<int> Scores() {
        std::vector<int> scores;
        for (int rank = 1; rank <= HIGHSCORE_COUNT; ++rank) scores.push_back(GetScore(rank));
        return scores;
    }
    static std::string Name(int rank) {
        std::string name;
        GetName(name, rank);
        return name;
    }
};

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A file with the given entries: {name length, name, score}.
std::string ScoreFile(const std::vector<std::pair<uint32_t, std::string>>& entries, int score) {
    std::string out = "HISC";
    PutU32(out, 0);
    for (const auto& [length, name] : entries) {
        PutU32(out, length);
        out += name;
        out.append((4 - name.size() % 4) % 4, '\xF0');
        PutU32(out, static_cast<uint32_t>(score));
    }
    std::string total;
    PutU32(total, static_cast<uint32_t>(out.size()));
    out.replace(4, 4, total);
    return out;
}

TEST_F(HighScores, ElevenScoresKeepTheTopTenInOrder) {
    for (int score : {30, 10, 110, 50, 70, 20, 90, 40, 100, 60, 80}) HighScore_Add("p", score);
    EXPECT_EQ(Scores(), (std::vector<int>{110, 100, 90, 80, 70, 60, 50, 40, 30, 20}));
    EXPECT_EQ(newind, 3);
    EXPECT_TRUE(g_HighScore_Changed);
}

TEST_F(HighScores, AnEqualScoreGoesBelowAndALowerOneIntoAFullTableNowhere) {
    for (int score = 100; score >= 10; score -= 10) HighScore_Add("old", score);
    HighScore_Add("new", 60);
    EXPECT_EQ(Name(5), "old");
    EXPECT_EQ(Name(6), "new");
    EXPECT_EQ(GetScore(10), 20);
    g_HighScore_Changed = false;
    HighScore_Add("late", 5);
    EXPECT_FALSE(g_HighScore_Changed);
    EXPECT_EQ(Name(1), "old");
}

TEST_F(HighScores, FileLayoutPadsNamesWithF0) {
    SetAll(1, "alice", 7);
    SetAll(2, nullptr, 3);
    g_hiScores[2].name.reset();
    g_hiScores[2].score = 9;
    const std::string file = HighScore_Serialise();
    ASSERT_GE(file.size(), 40u);
    EXPECT_EQ(file.substr(0, 4), "HISC");
    EXPECT_EQ(static_cast<uint8_t>(file[4]) | static_cast<uint8_t>(file[5]) << 8, static_cast<int>(file.size()));
    EXPECT_EQ(file.substr(8, 4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(file.substr(12, 8), std::string("alice\xF0\xF0\xF0"));
    EXPECT_EQ(file.substr(20, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(file.substr(24, 4), std::string(4, '\0'));  // empty name, score 3
    EXPECT_EQ(file.substr(28, 4), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(file.substr(32, 8), std::string(8, '\0'));  // no name: length 0, score 0
}

TEST_F(HighScores, WrittenTableLoadsBackWithEmptyNamesEmpty) {
    HighScore_Add("bob", 500);
    HighScore_Add("", 400);
    ASSERT_TRUE(FINALIZE_Score());
    EXPECT_FALSE(g_HighScore_Changed);
    HighScore_Clear();
    g_HighScore_Changed = true;
    HighScore_InitLoad();
    EXPECT_FALSE(g_HighScore_Changed);
    EXPECT_EQ(Name(1), "bob");
    EXPECT_EQ(GetScore(1), 500);
    EXPECT_EQ(Name(2), "");
    EXPECT_EQ(GetScore(2), 400);
    EXPECT_EQ(Name(3), "<nobody>");
}

TEST_F(HighScores, ALengthAbove256StopsTheLoadAtThatRank) {
    for (int rank = 1; rank <= HIGHSCORE_COUNT; ++rank) SetAll(rank, "keep", 1);
    std::string file = ScoreFile({{3, "abc"}, {257, std::string(257, 'x')}, {3, "def"}}, 44);
    ASSERT_TRUE(LoadSave::WriteFile("hiscore.dat", file.data(), static_cast<int>(file.size())));
    HighScore_InitLoad();
    EXPECT_EQ(Name(1), "abc");
    EXPECT_EQ(GetScore(1), 44);
    EXPECT_EQ(Name(2), "");
    EXPECT_FALSE(g_hiScores[1].name.has_value());
    EXPECT_EQ(GetScore(2), 1);
    EXPECT_EQ(Name(3), "keep");
}

TEST_F(HighScores, ForeignShortOrCutFilesChangeNothingBeyondWhatWasRead) {
    const std::string good = ScoreFile({{3, "abc"}}, 44);
    std::string longer = good;
    longer[4] = static_cast<char>(good.size() + 1);  // claims more than the file holds
    std::string cut = ScoreFile({{3, "abc"}, {8, "eightchr"}}, 44);
    cut[4] = static_cast<char>(cut.size() - 6);
    cut.resize(cut.size() - 6);  // the second entry runs past the end
    struct Case {
        std::string file;
        const char* first;
    } cases[] = {{"HISX" + good.substr(4), "keep"}, {longer, "keep"}, {"HIS", "keep"}, {cut, "abc"}};
    for (const Case& c : cases) {
        for (int rank = 1; rank <= HIGHSCORE_COUNT; ++rank) SetAll(rank, "keep", 1);
        ASSERT_TRUE(LoadSave::WriteFile("hiscore.dat", c.file.data(), static_cast<int>(c.file.size())));
        HighScore_InitLoad();
        EXPECT_EQ(Name(1), c.first);
        EXPECT_EQ(Name(3), "keep");
    }
}

TEST_F(HighScores, AFailedWriteKeepsTheChangedFlagAndSaysSo) {
    ASSERT_EQ(mkdir(SaveArea::SavePath("hiscore.dat").c_str(), 0755), 0);
    HighScore_Add("carol", 10);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FINALIZE_Score());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("hiscore.dat could not be written"), std::string::npos);
    EXPECT_TRUE(g_HighScore_Changed);
}

TEST_F(HighScores, RanksOutsideOneToTenAreReportedAndIgnored) {
    testing::internal::CaptureStdout();
    SetAll(11, "x", 5);
    EXPECT_EQ(GetScore(0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ind < (int) (sizeof(g_hiScores)/sizeof(ZubHiScore))"), std::string::npos);
    EXPECT_NE(out.find("ind >= 0"), std::string::npos);
}

TEST(RunGlobals, StartValuesAndReleaseAtTheEnd) {
    Score = 9;
    Lives_Caption = new RefString("L");
    g_ApplicationSurface = 3;
    INITIALIZE_Run_Global();
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lives, -1);
    EXPECT_EQ(Health, 100.0);
    EXPECT_TRUE(Score_ShowCaption);
    EXPECT_EQ(Lives_Caption, nullptr);
    ASSERT_NE(Health_Caption, nullptr);
    EXPECT_STREQ(Health_Caption->get(), "Health: ");
    EXPECT_TRUE(Draw_Automatic);
    EXPECT_EQ(Cursor_Sprite, -1);
    EXPECT_EQ(g_ApplicationSurface, static_cast<int>(0xFEEEDEAD));
    FINALIZE_Run_Global();
    EXPECT_EQ(Health_Caption, nullptr);
}

}  // namespace
