// Single-player answers of the co-op session scripts, until co-op lands: no
// session is active, this player is alone (one player, no slot), broadcasts
// send nothing, shared decisions and requests settle at once with the local
// answer, and shared time is local time. Each is a weak script under its
// own name, replaced (function and code-table entry) by the real script of
// that name; delete its table line when it lands.
#include "Game.h"

KEZ_VAR(goalTime);

KEZ_FILE_NAMES(
    // What a stand-in answers.
    enum class Solo {
        False,      // no session: predicates are false
        One,        // the party is this player alone
        NoSlot,     // no slot, no shared seed: -1
        NoOne,      // no forced choice: noone
        Nothing,    // nothing is sent or shared
        NoEntries,  // an empty array
        Done,       // requests are done from the start
        Value,      // a shared decision is the local value (argument 1)
        Flourish,   // the time manager's goal becomes argument 0
        Live,       // the time manager's goal becomes 1
        Player,     // enemies aim at the local player's piece
    };

    struct CoopStandin : ScriptFrame {
        using ScriptFrame::ScriptFrame;
        Value Run(Solo answer);
        void SetGoalTime(const Value& goal);
    };);

void KEZ_UNIT_NS::CoopStandin::SetGoalTime(const Value& goal) {
    KEZ_WITH(obj_time_manager) {
        self[goalTime] = goal;
    }
}

::kez::Value KEZ_UNIT_NS::CoopStandin::Run(Solo answer) {
    switch (answer) {
        case Solo::False: return false;
        case Solo::One: return 1;
        case Solo::NoSlot: return -1;
        case Solo::NoOne: return noone;
        case Solo::Nothing: return undefined;
        case Solo::NoEntries: return array_create(0);
        case Solo::Done: return true;
        case Solo::Value: return Arg(1);
        case Solo::Flourish: SetGoalTime(Arg(0)); return undefined;
        case Solo::Live: SetGoalTime(1); return undefined;
        case Solo::Player: return obj_player_fight;
    }
    return undefined;
}

#define KEZ_COOP_STANDIN(name, answer) KEZ_STANDIN_SCRIPT(name, CoopStandin, 2, KEZ_UNIT_NS::Solo::answer);
#include "coop_standins.inc"
#undef KEZ_COOP_STANDIN
