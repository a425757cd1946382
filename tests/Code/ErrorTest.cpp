#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Room/Room_Main.h"

namespace {

const std::string FORM_RULE = "\r\n" + std::string(43, '_') + "\r\n";

// Every test starts and ends with a clean error state.
class ErrorReports : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        g_fSuppressErrors = 0;
        Code_Error_Occured = 0;
        aborterror = 0;
        Display_Error_Occurred = 0;
        option_displayerrors = 1;
        option_aborterrors = false;
        g_fNoErrorWindow = false;
        g_ForceErrorOnWarning = 0;
        New_Room = -1;
    }

    static std::string LastShown() { return Display_Error_Message->get(); }
};

TEST_F(ErrorReports, ZubErrorRaisesTheFormattedMessage)
{
    try {
        ZubError("bad value %d", 7);
        FAIL() << "ZubError returned";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "bad value 7");
    }
    EXPECT_EQ(Code_Error_Occured, 0);
}

TEST_F(ErrorReports, ZubErrorCutsTheMessageTo1023Bytes)
{
    const std::string longText(3000, 'x');
    try {
        ZubErrorC(longText.c_str());
        FAIL() << "ZubErrorC returned";
    } catch (const ZubErrorException& e) {
        EXPECT_EQ(std::string(e.what()), std::string(1023, 'x'));
    }
}

TEST_F(ErrorReports, SuppressedErrorOnlyRecordsThatItHappened)
{
    g_fSuppressErrors = 1;
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(ZubError("ignored %s", "here"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Code_Error_Occured, 1);
}

TEST_F(ErrorReports, WarningNamesTheInnermostFrameWithTheNextLine)
{
    SZubStackTrace outer("outer", 3);
    SZubStackTrace frame("name", 0);
    frame.line = 12;
    testing::internal::CaptureStdout();
    ZubWarning("%s", "msg");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning! - name(13) : msg\n");
}

TEST_F(ErrorReports, WarningOutsideAnyFrame)
{
    testing::internal::CaptureStdout();
    ZubWarning("count %d", 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning! - <unknown>(0) : count 4\n");
}

TEST_F(ErrorReports, WarningBecomesAnErrorWhenForced)
{
    g_ForceErrorOnWarning = 1;
    try {
        ZubWarning("careful %d", 1);
        FAIL() << "no error raised";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "careful 1");
    }
}

TEST(ErrorFormLayout, LinesTabsAndBreaks)
{
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"a\tb\r\nc", "a       b\r\nc"},
        {"x\n\ny", "x\r\ny"},        // a break char after a break joins it
        {"x\n\n\ny", "x\r\n\r\ny"},  // a third one starts a new break
        {"x\ry\n", "x\r\ny\r\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowForm_Layout(c.text), FORM_RULE + c.expected) << c.text;
}

TEST(ErrorFormLayout, ManyTabsDoNotOverflow)
{
    const std::string tabs(100, '\t');
    const std::string expected = FORM_RULE + std::string(700, ' ') + "\r\nend";
    EXPECT_EQ(ShowForm_Layout((tabs + "\nend").c_str()), expected);
}

TEST_F(ErrorReports, ShownErrorFillsTheFormAndEndsTheGame)
{
    testing::internal::CaptureStdout();
    Error_Show("a\tb", false);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ErrorForm.text, FORM_RULE + "a       b");
    EXPECT_TRUE(ErrorForm.canContinue);
    EXPECT_NE(output.find(FORM_RULE + "a       b"), std::string::npos);
    EXPECT_NE(output.find("ERROR!!! :: a\tb\n"), std::string::npos);
    EXPECT_EQ(aborterror, 1) << "the form on this platform always ends the game";
    EXPECT_EQ(New_Room, -400);
}

TEST_F(ErrorReports, WithoutTheFormTheGameGoesOnUntilAnAbort)
{
    option_displayerrors = 0;
    testing::internal::CaptureStdout();
    Error_Show("first", false);
    Error_Show("second", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: first\nERROR!!! :: second\n");
    EXPECT_EQ(LastShown(), "second");
    EXPECT_EQ(Display_Error_Occurred, 1);
    EXPECT_EQ(aborterror, 0);
    EXPECT_EQ(New_Room, -1);

    testing::internal::CaptureStdout();
    Error_Show("fatal", true);
    Error_Show("after", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: fatal\n");
    EXPECT_EQ(LastShown(), "fatal");
    EXPECT_EQ(aborterror, 1);
    EXPECT_EQ(New_Room, -400);
}

TEST_F(ErrorReports, AbortOptionMakesEveryErrorAbort)
{
    g_fNoErrorWindow = true;
    option_aborterrors = true;
    testing::internal::CaptureStdout();
    Error_Show("x", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: x\n");
    EXPECT_EQ(aborterror, 1);
}

TEST_F(ErrorReports, ErrorThatCannotBeThrownIsShownWithItsReportHead)
{
    option_displayerrors = 0;
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(Error_Show_Action("shown", false, true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR!!! :: ERROR in action number 1\nof Create Event for object <undefined>:\nshown\n\n");
}

TEST(SpineErrors, KeepTheLastTextCutTo1023Bytes)
{
    const int before = g_totalSpineErrors;
    const std::string longText(2000, 's');
    testing::internal::CaptureStdout();
    ReportSpineError(longText.c_str());
    ReportSpineError("short");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("Spine Error:short\n"), output.size() - 18);
    EXPECT_STREQ(g_lastSpineError, "short");
    EXPECT_EQ(g_totalSpineErrors, before + 2);

    ReportSpineError(longText.c_str());
    EXPECT_EQ(std::string(g_lastSpineError), std::string(1023, 's'));
}

TEST(ErrStreamConsole, CollectsAndGrowsPastItsFirstCapacity)
{
    TErrStreamConsole console;
    EXPECT_STREQ(console.m_pText, "");
    const std::string line(9999, 'q');
    std::string expected;
    for (int i = 0; i < 15; ++i) {
        console.Output("%s%d\n", line.c_str(), i % 10);
        expected += line + std::to_string(i % 10) + "\n";
    }
    EXPECT_GT(console.m_capacity, 102400u);
    EXPECT_EQ(std::string(console.m_pText), expected);
}

}  // namespace
