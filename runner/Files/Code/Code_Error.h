// Script errors and warnings, the error form and the collecting console.
#pragma once

#include <cstdint>
#include <string>

#include "Files/Code/RValue.h"
#include "Files/Code/VM_Exec.h"
#include "Platform/Console.h"

// Error state.
extern uint8_t g_fSuppressErrors;     // errors only set Code_Error_Occured
extern uint8_t Code_Error_Occured;    // a script error happened
extern uint8_t aborterror;            // an aborting error was shown; later ones are ignored
extern uint8_t Display_Error_Occurred;
extern RefString* Display_Error_Message;  // the last error text shown
extern int option_displayerrors;      // 0 with "-noerrors"
extern bool option_aborterrors;
extern bool g_fNoErrorWindow;         // set by "-headless"
extern int g_ForceErrorOnWarning;     // 1: warnings are fatal errors

// The fatal script error (message cut to 1023 bytes). While errors are
// suppressed it only sets Code_Error_Occured and returns; otherwise it
// raises a ZubErrorException (a script exception whose what() is the
// message) on the main thread, and shows the error on any other.
void ZubError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// ZubError with the text as the whole message.
void ZubErrorC(const char* text);
// "Warning! - name(line) : message" for the innermost stack-trace frame.
void ZubWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats (cut to 1023 bytes) to the debug console.
void ZubPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Raises the error as a script exception carrying the report (the head
// naming the action, event and object, then the message) and the script
// stack; with noThrow, or off the main thread, shows the report instead.
void Error_Show_Action(const char* message, bool abort, bool noThrow);
// Shows and logs an error text; an aborting error ends the game.
void Error_Show(const char* text, bool abort);

// The error form: its laid-out text and whether the game may go on.
struct ErrorFormData {
    std::string text;
    bool canContinue = false;
};
extern ErrorFormData ErrorForm;

// The form's layout of an error text: a rule of underscores, then the text
// with tabs as 7 spaces and every line break as "\r\n".
std::string ShowForm_Layout(const char* text);
// Lays out and shows the error form; true when the game is to end.
bool ShowForm(const char* text, bool canContinue);

namespace Code_Error {
void Create();
// Shows the form's text to the player; 1 when the game is to end.
int Show();
}  // namespace Code_Error

// Errors of the skeletal animation runtime.
extern char g_lastSpineError[1024];
extern int g_totalSpineErrors;
void ReportSpineError(const char* text);

// A console that discards everything (the base console's behaviour).
struct DummyConsole : tagIConsole {};
extern DummyConsole g_dummyConsole;

// A console that collects its output in memory (for report texts).
struct TErrStreamConsole : tagIConsole {
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
    void Create(const wchar_t* title, bool flag) override;
    void OutputV(const char* fmt, va_list args) override;

    uint32_t m_capacity;
    char* m_pText;
};
