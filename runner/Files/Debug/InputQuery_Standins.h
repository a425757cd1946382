// Stand-in for the dialog queue until the dialogs are drawn: every request
// gets an id and is answered at once through the asynchronous dialog event
// (63), by the answer hook when one is set, else as cancelled.
#pragma once

#include <functional>
#include <string>

// One answer: status true for OK or yes; text the entered text; for a login
// request the user name and the password.
struct InputQueryAnswer {
    bool status = false;
    std::string text;
    std::string username;
    std::string password;
};

namespace InputQuery {

// The kinds of dialog a request opens.
enum class Kind { Message, Question, Input, Login };

// Answers requests (test hook); null answers every request as cancelled.
extern std::function<InputQueryAnswer(Kind kind, const std::string& caption, const std::string& text)> g_answer;

int ShowMessageASync(const char* caption, const char* text);
int QuestionAsync(const char* caption, const char* text);
int InputAsync(const char* caption, const char* prompt, const char* defaultText);
int LoginASync(const char* username, const char* password);

// Posts the answer of request `id`: a map of "id", "status", "result".
void SetResult(int id, bool status, const char* text);
// The answer of a login request: the first `usernameLength` bytes of the
// text are the user name; everything after the separator that follows them
// is the password, '#' included.
void SetUserNamePassword(int id, int usernameLength, const char* text);

}  // namespace InputQuery
