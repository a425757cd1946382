#include "Files/Debug/InputQuery_Standins.h"

#include <cstring>

#include "Files/Function/Zarn_Functions.h"
#include "Files/Run/Run_Async.h"
#include "Files/Support/DS_Native.h"

namespace InputQuery {

std::function<InputQueryAnswer(Kind kind, const std::string& caption, const std::string& text)> g_answer;

namespace {

constexpr int kDialogEvent = 63;

int NextId() { return g_HTTP_ID++; }

int Request(Kind kind, const char* caption, const char* text) {
    const int id = NextId();
    const InputQueryAnswer answer = g_answer ? g_answer(kind, caption != nullptr ? caption : "", text != nullptr ? text : "")
                                             : InputQueryAnswer{};
    if (kind == Kind::Login) {
        const std::string joined = answer.username + "#" + answer.password;
        SetUserNamePassword(id, static_cast<int>(answer.username.size()), joined.c_str());
    } else {
        SetResult(id, answer.status, answer.text.c_str());
    }
    return id;
}

}  // namespace

int ShowMessageASync(const char* caption, const char* text) { return Request(Kind::Message, caption, text); }
int QuestionAsync(const char* caption, const char* text) { return Request(Kind::Question, caption, text); }
int InputAsync(const char* caption, const char* prompt, const char*) { return Request(Kind::Input, caption, prompt); }
int LoginASync(const char* username, const char*) { return Request(Kind::Login, "", username); }

void SetResult(int id, bool status, const char* text) {
    const int map = CreateDsMap(0);
    AddToDsMap(map, "id", static_cast<double>(id));
    AddToDsMap(map, "status", status ? 1.0 : 0.0);
    AddToDsMap(map, "result", text != nullptr ? text : "");
    CreateAsynEventWithDSMap(map, kDialogEvent);
}

void SetUserNamePassword(int id, int usernameLength, const char* text) {
    const std::string joined = text != nullptr ? text : "";
    const size_t split = std::min(static_cast<size_t>(usernameLength > 0 ? usernameLength : 0), joined.size());
    const std::string password = split < joined.size() ? joined.substr(split + 1) : "";
    const int map = CreateDsMap(0);
    AddToDsMap(map, "id", static_cast<double>(id));
    AddToDsMap(map, "status", split > 0 ? 1.0 : 0.0);
    AddToDsMap(map, "username", joined.substr(0, split).c_str());
    AddToDsMap(map, "password", password.c_str());
    CreateAsynEventWithDSMap(map, kDialogEvent);
}

}  // namespace InputQuery
