// Stand-ins of the content scripts not written yet (cards, relics, curses,
// events, enemies, attack patterns, decks), one table and one body: INFO
// gives the content its name, CREATE ends the play the way every card ends
// it. Each stand-in is registered under its script's own name, so it holds
// the code-table place and the script asset of the real script; a real
// script of the same name replaces its function (weak) and its code-table
// entry, so no index moves. Delete a line of the table once its script lands.
#include "Game.h"

#include <cctype>
#include <string>

#include "Files/Code/Code_String.h"

KEZ_VAR(cardName);

KEZ_FILE_NAMES(
    // Card process codes a stand-in answers.
    constexpr int CREATE = -100; constexpr int STEP = -101; constexpr int INFO = -102;

    struct ContentStub : ScriptFrame {
        using ScriptFrame::ScriptFrame;
        Value Run(const char* script);
        // Runs the game script `name` with the arguments when the game has it.
        template <typename... A>
        void RunIfPresent(const Value& name, const A&... args);
    };);

namespace {

// The shown name of a content script: its name after the kind prefix, each
// word capitalised ("card_rapid_fire" -> "Rapid Fire").
std::string ShownName(const char* script) {
    std::string name = script;
    const size_t kind = name.find('_');
    name = kind == std::string::npos ? name : name.substr(kind + 1);
    bool wordStart = true;
    for (char& c : name) {
        if (c == '_') c = ' ';
        if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    return name;
}

}  // namespace

template <typename... A>
void KEZ_UNIT_NS::ContentStub::RunIfPresent(const Value& name, const A&... args) {
    var index = asset_get_index(name);
    if (script_exists(index)) script_execute(index, args...);
}

// argument0 the process code, argument1 the fusion value, argument2 the
// script itself.
::kez::Value KEZ_UNIT_NS::ContentStub::Run(const char* script) {
    Value& action = Arg(0);
    Value& fusion = Arg(1);
    Value& id = Arg(2);
    if (action == INFO) {
        RunIfPresent("scr_preload_variables"_kz);
        Value shown;
        ZubCreateString(&shown, ShownName(script).c_str());
        self[cardName] = shown;
        RunIfPresent("scr_card_end_info"_kz, fusion, id);
    } else if (action == CREATE || action == STEP) {
        if (action == CREATE) RunIfPresent("scr_card_end_create"_kz, id);
        RunIfPresent("end_turn"_kz);
    }
    return undefined;
}

#define KEZ_CONTENT_STUB(name) KEZ_STANDIN_SCRIPT(name, ContentStub, 3, #name);
#include "content_stubs.inc"
#undef KEZ_CONTENT_STUB
