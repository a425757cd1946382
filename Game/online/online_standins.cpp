// Stand-ins of the online services (leaderboard scores), the cloud save
// client and the usage log, until they land: each records its arguments in
// the sink of online_standins.h and sends nothing. Weak scripts under their
// own names, replaced (function and code-table entry) by the real scripts.
#include "Game.h"

#include "Files/Code/Code_Conversion.h"
#include "online_standins.h"

namespace game_online {

std::vector<SentCall>& SentCalls() {
    static std::vector<SentCall> calls;
    return calls;
}

}  // namespace game_online

KEZ_FILE_NAMES(struct OnlineStandin : ScriptFrame {
    using ScriptFrame::ScriptFrame;
    Value Run(const char* script);
};);

::kez::Value KEZ_UNIT_NS::OnlineStandin::Run(const char* script) {
    game_online::SentCall call{script, {}};
    for (int i = 0; i < argument_count; ++i) {
        const Value text = string(argument[i]);
        call.args.emplace_back(ZubGetString(&text, 0));
    }
    game_online::SentCalls().push_back(std::move(call));
    return undefined;
}

#define KEZ_ONLINE_STANDIN(name) KEZ_STANDIN_SCRIPT(name, OnlineStandin, 0, #name);
// The usage log, the cloud save bookkeeping and the leaderboard.
KEZ_ONLINE_STANDIN(log_message)
KEZ_ONLINE_STANDIN(submit_score)
KEZ_ONLINE_STANDIN(zintcloud_touch)
#undef KEZ_ONLINE_STANDIN
