#include "Files/Code/Code_Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Debug/Debug_NetworkInterface.h"
#include "Files/Object/Object_Main.h"
#include "Files/Platform/Platform_Services.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Thread.h"
#include "Platform/MemoryManager.h"

uint8_t g_fSuppressErrors = 0;
uint8_t Code_Error_Occured = 0;
uint8_t aborterror = 0;
uint8_t Display_Error_Occurred = 0;
RefString* Display_Error_Message = nullptr;
int option_displayerrors = 1;
bool option_aborterrors = false;
bool g_fNoErrorWindow = false;
int g_ForceErrorOnWarning = 0;

ErrorFormData ErrorForm;

char g_lastSpineError[1024];
int g_totalSpineErrors = 0;

DummyConsole g_dummyConsole;

namespace {

constexpr int MESSAGE_SIZE = 1024;
constexpr int REPORT_HEAD_SIZE = 32768;
constexpr int ROOM_END_GAME = -400;

void ReplaceDisplayErrorMessage(const char* text)
{
    RefString* previous = Display_Error_Message;
    Display_Error_Message = new RefString(text);
    if (previous != nullptr)
        previous->dec();
}

}  // namespace

void ZubError(const char* fmt, ...)
{
    if (g_fSuppressErrors) {
        Code_Error_Occured = 1;
        return;
    }
    char message[MESSAGE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    Error_Show_Action(message, true, false);
}

void ZubErrorC(const char* text) { ZubError("%s", text); }

void ZubWarning(const char* fmt, ...)
{
    const SZubStackTrace* frame = SZubStackTrace::s_pStart;
    const char* name = frame != nullptr ? frame->pName : "<unknown>";
    const int line = frame != nullptr ? frame->line + 1 : 0;
    char message[MESSAGE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    if (g_ForceErrorOnWarning == 1)
        ZubErrorC(message);
    else
        dbg_csol.Output("Warning! - %s(%d) : %s\n", name, line, message);
}

void ZubPrintf(const char* fmt, ...)
{
    char text[MESSAGE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    dbg_csol.Output("%s", text);
}

namespace {

// "ERROR in action number %d\nof %s for object %s:\n%s", cut to 32767
// characters.
std::string ReportHead(const char* message)
{
    std::vector<char> head(REPORT_HEAD_SIZE);
    snprintf(head.data(), head.size(), "ERROR in action number %d\nof %s for object %s:\n%s", Current_Action_Index + 1,
             Get_Event_Name(Current_Event_Type, Current_Event_Number), Object_Name(Current_Object), message);
    return head.data();
}

char* CopyText(const char* text)
{
    const size_t size = strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager::Alloc(size, __FILE__, __LINE__, false));
    memcpy(copy, text, size);
    return copy;
}

// One heap text per stack-trace frame, innermost first.
std::vector<char*> StackTexts()
{
    std::vector<char*> texts;
    for (const SZubStackTrace* frame = SZubStackTrace::s_pStart; frame != nullptr; frame = frame->pPrev) {
        const char* name = frame->pName != nullptr ? frame->pName : "";
        if (frame->line < 0) {
            texts.push_back(CopyText(name));
            continue;
        }
        char text[MESSAGE_SIZE];
        snprintf(text, sizeof text, "%s (line %d)", name, frame->line);
        texts.push_back(CopyText(text));
    }
    return texts;
}

const char* InnermostScriptName()
{
    const SZubStackTrace* frame = SZubStackTrace::s_pStart;
    return frame != nullptr && frame->pName != nullptr ? frame->pName : "unknown";
}

}  // namespace

void Error_Show_Action(const char* message, bool abort, bool noThrow)
{
    const char* text = message != nullptr ? message : "";
    const std::string head = ReportHead(text);
    if (!noThrow && IsMainThread()) {
        std::vector<char*> stack = StackTexts();
        auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
        throw ZubErrorException(global, global, text, head.c_str(), InnermostScriptName(), 0, stack.data(),
                                static_cast<int>(stack.size()));
    }
    TErrStreamConsole report;
    report.Output("%s\n", head.c_str());
    Error_Show(report.m_pText, abort);
}

void Error_Show(const char* text, bool abort)
{
    if (aborterror)
        return;
    abort = abort || option_aborterrors;
    if (!g_fNoErrorWindow && option_displayerrors == 1) {
        if (abort)
            ShowForm(text, false);
        else
            abort = ShowForm(text, true);
    }
    IO_Clear();
    ReplaceDisplayErrorMessage(text);
    if (!g_fSuppressErrors)
        dbg_csol.Output("ERROR!!! :: %s\n", text);
    Display_Error_Occurred = 1;
    if (abort) {
        aborterror = 1;
        New_Room = ROOM_END_GAME;
        Terminate();
    }
}

// Grows as it goes: a tab widens to 7 characters, so no size fixed from the
// text's length is safe.
std::string ShowForm_Layout(const char* text)
{
    std::string layout = "\r\n" + std::string(43, '_') + "\r\n";
    const char* c = text;
    while (*c != '\0') {
        if (*c == '\t') {
            layout.append(7, ' ');
        } else if (*c == '\r' || *c == '\n') {
            layout += "\r\n";
            if (c[1] == '\r' || c[1] == '\n')
                ++c;
        } else {
            layout += *c;
        }
        ++c;
    }
    return layout;
}

bool ShowForm(const char* text, bool canContinue)
{
    ErrorForm.text = ShowForm_Layout(text);
    ErrorForm.canContinue = canContinue;
    if (DebuggerIsConnected()) {
        g_pszDebuggerErrorMsg = ErrorForm.text.c_str();
        g_DebugStepType = -1;
        DebuggerMessageLoop();
        g_pszDebuggerErrorMsg = nullptr;
        return false;
    }
    return Code_Error::Show() == 1;
}

namespace Code_Error {

void Create() {}

int Show()
{
    dbg_csol.Output("%s", ErrorForm.text.c_str());
    ShowMessage(ErrorForm.text.c_str());
    return 1;
}

}  // namespace Code_Error

void ReportSpineError(const char* text)
{
    dbg_csol.Output("Spine Error:%s\n", text);
    strncpy(g_lastSpineError, text, sizeof g_lastSpineError - 1);
    g_lastSpineError[sizeof g_lastSpineError - 1] = '\0';
    ++g_totalSpineErrors;
}

namespace {

constexpr uint32_t ERR_STREAM_CAPACITY = 102400;
constexpr uint32_t ERR_STREAM_GROWTH = 1024;
char s_errStreamLine[16384];  // shared by every collecting console

}  // namespace

TErrStreamConsole::TErrStreamConsole()
    : m_capacity(ERR_STREAM_CAPACITY),
      m_pText(static_cast<char*>(MemoryManager::Alloc(ERR_STREAM_CAPACITY, __FILE__, __LINE__, false)))
{
    m_pText[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager::Free(m_pText, false); }

void TErrStreamConsole::Create(const wchar_t*, bool) {}

void TErrStreamConsole::OutputV(const char* fmt, va_list args)
{
    vsnprintf(s_errStreamLine, sizeof s_errStreamLine, fmt, args);
    const size_t added = strlen(s_errStreamLine);
    const size_t length = strlen(m_pText);
    if (length + added + 2 >= m_capacity) {
        m_capacity = static_cast<uint32_t>(added) + m_capacity + ERR_STREAM_GROWTH;
        m_pText = static_cast<char*>(MemoryManager::ReAlloc(m_pText, m_capacity, __FILE__, __LINE__, true));
    }
    memcpy(m_pText + length, s_errStreamLine, added + 1);
}
