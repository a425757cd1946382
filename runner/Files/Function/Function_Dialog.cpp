#include "Files/Function/Function_Dialog.h"

#include <string>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Debug/InputQuery_Standins.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/LoadSave.h"
#include "Files/Platform/Platform_FileDialog.h"
#include "Files/Platform/Platform_Services.h"
#include "Files/Run/Run_Score.h"
#include "Platform/Console.h"

namespace {

constexpr int kHighscoreRows = 10;

// The value's text; the scratch buffer grows as needed.
std::string ValueText(const RValue* value) {
    int capacity = 16;
    char* buffer = static_cast<char*>(ZubAlloc(static_cast<size_t>(capacity)));
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, value);
    std::string text(buffer);
    ZubFree(buffer);
    return text;
}

const char* Caption() { return g_pWindowCaption != nullptr ? g_pWindowCaption : ""; }

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

// A withdrawn blocking dialog: the notice naming its asynchronous form.
void Withdrawn(const char* name, const char* replacement) {
    char notice[256];
    std::snprintf(notice, sizeof notice, "'%s' has been deprecated on this platform.\nPlease use '%s' instead.", name,
                  replacement);
    InputQuery::ShowMessageASync(Caption(), notice);
    IO_Clear();
}

void EnsureHighscores() {
    if (g_HighScoreSystemInitialised) return;
    g_HighScoreSystemInitialised = true;
    HighScore_InitLoad();
}

// A file panel: the chosen path (added to the whitelist) or "".
void FilePanel(RValue& result, bool save, RValue* args, bool extended) {
    const std::string filter = ValueText(&args[0]);
    const std::string name = ValueText(&args[1]);
    const std::string folder = extended ? ValueText(&args[2]) : "";
    const std::string title = extended ? ValueText(&args[3]) : "";
    const std::optional<std::string> chosen =
        save ? ZubGetSaveFileName(filter.c_str(), name.c_str(), extended ? folder.c_str() : nullptr,
                                  extended ? title.c_str() : nullptr)
             : ZubGetOpenFileName(filter.c_str(), name.c_str(), extended ? folder.c_str() : nullptr,
                                  extended ? title.c_str() : nullptr);
    if (chosen.has_value() && !chosen->empty())
        AddToWhiteList(save ? &g_pSaveWhitelist : &g_pLoadWhitelist, chosen->c_str(), false);
    ZubCreateString(&result, chosen.value_or("").c_str());
    IO_Clear();
}

}  // namespace

void F_ShowMessage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    ShowMessage(ValueText(&args[0]).c_str());
    IO_Clear();
}

void F_ShowMessageAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, InputQuery::ShowMessageASync(Caption(), ValueText(&args[0]).c_str()));
    IO_Clear();
}

void F_ShowQuestion(RValue&, CInstance*, CInstance*, int, RValue*) { Withdrawn("show_question", "show_question_async"); }

void F_ShowQuestionAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, InputQuery::QuestionAsync(Caption(), ValueText(&args[0]).c_str()));
    IO_Clear();
}

void F_GetString(RValue&, CInstance*, CInstance*, int, RValue*) { Withdrawn("get_string", "get_string_async"); }

void F_GetStringAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, InputQuery::InputAsync(Caption(), ValueText(&args[0]).c_str(), ValueText(&args[1]).c_str()));
}

void F_GetInteger(RValue&, CInstance*, CInstance*, int, RValue*) { Withdrawn("get_integer", "get_integer_async"); }

void F_GetIntegerAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, InputQuery::InputAsync(Caption(), ValueText(&args[0]).c_str(), ValueText(&args[1]).c_str()));
}

void F_GetLoginAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, InputQuery::LoginASync(ValueText(&args[0]).c_str(), ValueText(&args[1]).c_str()));
}

void F_ShowError(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const std::string text = ValueText(&args[0]);
    ZubGetBool(args, 1);
    ZubErrorC(text.substr(0, 1023).c_str());
}

void F_ShowInfo(RValue&, CInstance*, CInstance*, int, RValue*) {
    dbg_csol.Output("show_info(str) not supported\n");
    IO_Clear();
}

void F_LoadInfo(RValue& result, CInstance*, CInstance*, int, RValue*) {
    dbg_csol.Output("load_info(str) not supported\n");
    SetReal(result, 0.0);
}

void F_HighscoreClear(RValue&, CInstance*, CInstance*, int, RValue*) {
    g_HighScoreSystemInitialised = true;
    HighScore_Clear();
}

void F_HighscoreAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
    EnsureHighscores();
    HighScore_Add(ValueText(&args[0]).c_str(), ZubGetInt32(args, 1));
}

void F_HighscoreValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    EnsureHighscores();
    SetReal(result, HighScore_Value(ZubGetInt32(args, 0)));
}

void F_HighscoreName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    EnsureHighscores();
    std::string name;
    HighScore_Name(name, ZubGetInt32(args, 0));
    ZubCreateString(&result, name.c_str());
}

int DrawHighscore_RowY(int y1, int y2, int place) { return y1 + (place - 1) * ((y2 - y1) / kHighscoreRows); }

void F_DrawHighscore(RValue&, CInstance*, CInstance*, int, RValue* args) {
    EnsureHighscores();
    const int x1 = ZubGetInt32(args, 0);
    const int y1 = ZubGetInt32(args, 1);
    const int x2 = ZubGetInt32(args, 2);
    const int y2 = ZubGetInt32(args, 3);
    for (int place = 1; place <= kHighscoreRows; ++place) {
        const auto y = static_cast<float>(DrawHighscore_RowY(y1, y2, place));
        std::string name;
        HighScore_Name(name, place);
        GR_Text_Draw(static_cast<float>(x1), y, name.c_str(), -1, -1);
        const std::string score = std::to_string(HighScore_Value(place));
        GR_Text_Draw(static_cast<float>(x2 - GR_Text_Width(score.c_str(), -1, -1, 0.0f)), y, score.c_str(), -1, -1);
    }
}

void F_GetOpenFilename(RValue& result, CInstance*, CInstance*, int, RValue* args) { FilePanel(result, false, args, false); }
void F_GetSaveFilename(RValue& result, CInstance*, CInstance*, int, RValue* args) { FilePanel(result, true, args, false); }
void F_GetOpenFilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilePanel(result, false, args, true);
}
void F_GetSaveFilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilePanel(result, true, args, true);
}
