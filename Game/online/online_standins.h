// The online, cloud and usage-log stand-ins record what they were asked to
// send, and send nothing.
#pragma once
#include <string>
#include <vector>

namespace game_online {

struct SentCall {
    std::string script;
    std::vector<std::string> args;  // each argument as the script's string() gives it
};

// Every call since the start (or since the test cleared it), in call order.
std::vector<SentCall>& SentCalls();

}  // namespace game_online
