// Timelines: sorted moments, lookups by position, the table and TMLN chunks.
#include <gtest/gtest.h>

#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Room/Event.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "TimelineWriter.h"

namespace {

std::vector<int> Steps(const CTimeLine& line) {
    std::vector<int> steps;
    for (int i = 0; i < line.GetCount(); ++i) steps.push_back(line.GetStep(i));
    return steps;
}

TEST(TimeLine, MomentsStaySortedAndUniqueByStep) {
    CTimeLine line;
    line.AddMomentScript(30, 4);
    line.AddMomentScript(10, 5);
    line.AddMomentScript(30, 6);  // taken: no change
    EXPECT_EQ(Steps(line), (std::vector<int>{10, 30}));
    EXPECT_EQ(line.GetEvent(1), TimeLine_ScriptEntry(4));
    line.MakeMomentScript(30, 7);
    EXPECT_EQ(line.GetEvent(1), TimeLine_ScriptEntry(7));
    line.AddMoment(20);
    const TimeLineEntry event = line.GetEvent(1);
    EXPECT_NE(event, 0u);
    EXPECT_EQ(event & 1, 0u);
    line.MakeMomentScript(20, 8);  // the replaced event is released
    line.DeleteMoment(20);
    line.DeleteMoment(25);
    EXPECT_EQ(Steps(line), (std::vector<int>{10, 30}));
    EXPECT_EQ(line.GetEvent(1), TimeLine_ScriptEntry(7));
    EXPECT_EQ(line.GetEvent(2), 0u);
    EXPECT_EQ(line.GetStep(-1), 0);
}

TEST(TimeLine, FindLargerAndSmallerBracketAPosition) {
    CTimeLine line;
    for (int step : {10, 20, 30}) line.AddMomentScript(step, 0);
    struct Case {
        double position;
        int larger, smaller;
    };
    for (const Case& c : {Case{15, 1, 0}, Case{31, 3, 2}, Case{5, 0, -1}, Case{20, 1, 1}, Case{10.5, 1, 0}}) {
        EXPECT_EQ(line.FindLarger(c.position), c.larger) << c.position;
        EXPECT_EQ(line.FindSmaller(c.position), c.smaller) << c.position;
    }
    EXPECT_EQ(line.Find(20), 1);
    EXPECT_EQ(line.Find(21), -1);
    const CTimeLine empty;
    EXPECT_EQ(empty.FindLarger(3), 0);
    EXPECT_EQ(empty.FindSmaller(3), -1);
}

class TimeLineTable : public testing::Test {
protected:
    void SetUp() override { TimeLine_Init(); }
    void TearDown() override {
        TimeLine_Init();
        Wad_SetBounds(nullptr, 0);
    }
};

TEST_F(TimeLineTable, AddedTimelinesAreNamedByIndexAndNeverReused) {
    for (int i = 0; i < 4; ++i) TimeLine_Add();
    EXPECT_EQ(TimeLine_Add(), 4);
    EXPECT_STREQ(TimeLine_Name(4), "__newtimeline4");
    EXPECT_EQ(TimeLine_Find("__newtimeline4"), 4);
    EXPECT_TRUE(TimeLine_Delete(2));
    EXPECT_FALSE(TimeLine_Delete(2));
    EXPECT_STREQ(TimeLine_Name(2), "<undefined>");
    EXPECT_EQ(TimeLine_Find("__newtimeline2"), -1);
    EXPECT_EQ(TimeLine_Add(), 5);
    EXPECT_STREQ(TimeLine_Name(4), "__newtimeline4");  // names survive the table growing
    std::vector<int> listed;
    TimeLine_List(listed);
    EXPECT_EQ(listed, (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(CountTimelines(), 5);
}

TEST_F(TimeLineTable, ChunkRecordsLoadWithTheirMomentsAndNames) {
    iosbuild::IosWriter writer;
    const iosbuild::IosTimeline loaded{"tl_intro", {{0, 3}, {12, 4}}};
    iosbuild::WriteTimelines(writer, {std::nullopt, loaded});
    std::vector<uint8_t> file = writer.Finish();
    ASSERT_TRUE(LoadChunks(file, {{"TMLN", TimeLine_Load}}));
    EXPECT_EQ(TimeLine_Number(), 2);
    EXPECT_FALSE(TimeLine_Exists(0));
    EXPECT_EQ(TimeLine_Find("tl_intro"), 1);
    const CTimeLine* line = TimeLine_Data(1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Steps(*line), (std::vector<int>{0, 12}));
    EXPECT_EQ(line->GetEvent(0) & 1, 0u);  // an event
    const char* name = TimeLine_Name(1);
    EXPECT_TRUE(MemoryInWad(name));
    EXPECT_TRUE(TimeLine_Delete(1));
    EXPECT_STREQ(name, "tl_intro");  // the file's text stays
}

TEST_F(TimeLineTable, DamagedChunksLoadNothing) {
    iosbuild::IosWriter writer;
    const auto records = iosbuild::WriteTimelines(writer, {iosbuild::IosTimeline{"tl_a", {{1, 0}}}});
    std::vector<uint8_t> file = writer.Finish();
    std::vector<uint8_t> tooMany = file;
    iosbuild::PokeU32(tooMany, records[0] + 4, 0x20000000);
    EXPECT_FALSE(LoadChunks(tooMany, {{"TMLN", TimeLine_Load}}));
    EXPECT_EQ(TimeLine_Number(), 0);
    std::vector<uint8_t> eventOutside = file;
    iosbuild::PokeU32(eventOutside, records[0] + 12, static_cast<uint32_t>(file.size()) - 2);
    EXPECT_FALSE(LoadChunks(eventOutside, {{"TMLN", TimeLine_Load}}));
}

TEST(TimelineWriter, RefusesMomentsOutOfOrder) {
    iosbuild::IosWriter writer;
    EXPECT_THROW(iosbuild::WriteTimelines(writer, {iosbuild::IosTimeline{"tl", {{5, 0}, {5, 0}}}}),
                 std::invalid_argument);
}

}  // namespace
