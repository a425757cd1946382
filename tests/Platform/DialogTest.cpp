#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Code/ValueTestUtil.h"
#include "Files/Debug/InputQuery_Standins.h"
#include "Files/Function/Function_Dialog.h"
#include "Files/Code/Code_Function.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/LoadSave.h"
#include "Files/Platform/Platform_FileDialog.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Map.h"
#include "Platform/Console.h"

using namespace valuetest;

namespace {

std::string g_output;
void Capture(const char* text) { g_output += text; }

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        g_output.clear();
        g_pOutputFunc = Capture;
        g_fInhibitDefaultOutput = true;
        g_fHeadless = true;
        m_whitelist = g_pLoadWhitelist;
        InputQuery::g_answer = [this](InputQuery::Kind kind, const std::string&, const std::string& text) {
            m_asked.push_back(text);
            InputQueryAnswer answer;
            if (kind == InputQuery::Kind::Login) {
                answer.username = "ann";
                answer.password = "p#ss#word";
            }
            return answer;
        };
    }
    void TearDown() override {
        InputQuery::g_answer = nullptr;
        g_fileDialogAnswer = nullptr;
        g_pOutputFunc = nullptr;
        g_fInhibitDefaultOutput = false;
        g_fHeadless = false;
        FreeAllDataStructures();
    }

    static std::string Text(const RValue& value) { return value.kind == VALUE_STRING ? value.pRefString->get() : "<not text>"; }

    static ZubRValue Call(TRoutine routine, std::vector<ZubRValue> args) {
        ZubRValue result = OfKind(VALUE_UNDEFINED);
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    // A text value of the newest map.
    static std::string NewestMapText(const char* key) {
        int32_t last = -1;
        int32_t count = 0;
        CountDsMapEntries(&last, &count);
        CDS_Map* map = themaps.GetAs<CDS_Map>(last);
        ZubRValue name = Str(key);
        const MapStore* entry = map != nullptr ? map->Find(&name) : nullptr;
        return entry != nullptr && entry->v.kind == VALUE_STRING ? entry->v.pRefString->get() : "<none>";
    }

    std::vector<std::string> m_asked;
    ZubWhitelistFilename* m_whitelist = nullptr;
};

TEST_F(Dialogs, WithdrawnQuestionsQueueTheNotice) {
    EXPECT_EQ(Call(F_ShowQuestion, {Str("Quit?")}).kind, VALUE_UNDEFINED);
    Call(F_GetString, {Str("Name"), Str("")});
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[0], "'show_question' has been deprecated on this platform.\nPlease use 'show_question_async' instead.");
    EXPECT_EQ(m_asked[1], "'get_string' has been deprecated on this platform.\nPlease use 'get_string_async' instead.");
}

TEST_F(Dialogs, MessagesShowTheValuesTextAndClearTheKeys) {
    IO_KeyDown[65] = 1;
    const std::string longText(5000, 'x');
    testing::internal::CaptureStderr();
    Call(F_ShowMessage, {12});
    Call(F_ShowMessage, {Str(longText.c_str())});
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.substr(0, 3), "12\n");
    EXPECT_EQ(shown.substr(3), longText + "\n") << "never truncated";
    EXPECT_EQ(IO_KeyDown[65], 0);
    const ZubRValue id = Call(F_ShowMessageAsync, {Str("saved")});
    EXPECT_EQ(id.kind, VALUE_REAL);
    EXPECT_EQ(m_asked.back(), "saved");
}

TEST_F(Dialogs, LoginPasswordsKeepTheirSeparators) {
    Call(F_GetLoginAsync, {Str("ann"), Str("")});
    EXPECT_EQ(NewestMapText("username"), "ann");
    EXPECT_EQ(NewestMapText("password"), "p#ss#word");
}

TEST_F(Dialogs, FilePanelsWhitelistOnlyChosenPaths) {
    EXPECT_EQ(Text(Call(F_GetOpenFilename, {Str("Text|*.txt"), Str("")})), "");
    EXPECT_EQ(g_pLoadWhitelist, m_whitelist) << "a cancelled panel adds nothing";
    std::optional<std::vector<std::string>> offered;
    g_fileDialogAnswer = [&](const FileDialogRequest& request) {
        offered = request.extensions;
        return std::optional<std::string>("/home/player/deck.txt");
    };
    EXPECT_EQ(Text(Call(F_GetOpenFilename, {Str("Text|*.txt"), Str("")})), "/home/player/deck.txt");
    EXPECT_TRUE(IsFilenameInWhiteList(g_pLoadWhitelist, "/home/player/deck.txt"));
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(*offered, std::vector<std::string>{"txt"});
}

TEST_F(Dialogs, FiltersListBareExtensions) {
    struct Case {
        const char* filter;
        std::optional<std::vector<std::string>> extensions;
    };
    const std::vector<Case> cases = {
        {"Images|*.png;*.jpg|Text|*.txt", std::vector<std::string>{"png", "jpg", "txt"}},
        {"*.*", std::nullopt},
        {"*", std::nullopt},
        {"", std::nullopt},
        {"Images|*.png|Trailing", std::vector<std::string>{"png"}},
        {"*.sav", std::vector<std::string>{"sav"}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseFilterString(c.filter), c.extensions) << c.filter;
}

TEST_F(Dialogs, HighscoreRowsSplitTheHeightInTenths) {
    EXPECT_EQ(DrawHighscore_RowY(0, 95, 2) - DrawHighscore_RowY(0, 95, 1), 9);
    EXPECT_EQ(DrawHighscore_RowY(10, 210, 10), 190);
}

TEST_F(Dialogs, ShowErrorRaisesTheTextLiterally) {
    EXPECT_EQ(ErrorOf([] { Call(F_ShowError, {Str("100% broken %s"), 0}); }), "100% broken %s");
}

}  // namespace
