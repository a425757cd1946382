// Two script files joined into one unit, as a unity build joins them (the
// build defines KEZ_UNIT_ID anew before each file): both name hp and the
// same built-in.
#include <gtest/gtest.h>

#include "KezTest.h"

#undef KEZ_UNIT_ID
#define KEZ_UNIT_ID unity_cards

KEZ_VAR(hp);
KEZ_FN(string_length);

KEZ_SCRIPT(scr_unity_card, card) {
    return card[hp] + string_length("ab"_kz);
}

#undef KEZ_UNIT_ID
#define KEZ_UNIT_ID unity_relics

KEZ_VAR(hp);
KEZ_FN(string_length);

KEZ_SCRIPT(scr_unity_relic, relic) {
    relic[hp] = 9;
    return string_length("abc"_kz);
}

TEST_F(KezTest, FilesOfOneUnityUnitShareTheLinkOfAName) {
    EXPECT_EQ(&kez_names_unity_cards::hp, &kez_names_unity_relics::hp);
    kez::var relic = kez::object({});
    ZubRValue result;
    ZubRValue* args[] = {&relic};
    kez_Script_scr_unity_relic(nullptr, nullptr, result, 1, args);
    EXPECT_EQ(result, 3);
    kez_Script_scr_unity_card(nullptr, nullptr, result, 1, args);
    EXPECT_EQ(result, 11);
}
