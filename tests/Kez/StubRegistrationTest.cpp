// Stand-ins in the code table: a real function of the same name takes the
// stand-in's place, so no code index moves when content lands.
#include <gtest/gtest.h>

#include <cstring>

#include "KezTest.h"

using namespace kez;

namespace {

void StandIn() {}
void Real() {}
void OtherStandIn() {}

ScriptLinkOf replacedLink{"kez_Script_scr_stub_replaced"};
ScriptLinkOf aloneLink{"kez_Script_scr_stub_alone"};

// A stand-in registered before and after its real function, a lone one, and
// one name a second stand-in repeats.
const StubRegistration before{"kez_Script_scr_stub_replaced", &StandIn, &replacedLink};
const Registration real{"kez_Script_scr_stub_replaced", &Real, &replacedLink};
const StubRegistration after{"kez_Script_scr_stub_replaced", &OtherStandIn, &replacedLink};
const StubRegistration alone{"kez_Script_scr_stub_alone", &StandIn, &aloneLink};
const StubRegistration twice{"kez_Script_scr_stub_alone", &OtherStandIn, &aloneLink};

std::vector<const CompiledFunctionEntry*> Entries(const SLLVMVars& vars, const char* name) {
    std::vector<const CompiledFunctionEntry*> found;
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i)
        if (std::strcmp(vars.pCompiledFunctions[i].name, name) == 0) found.push_back(&vars.pCompiledFunctions[i]);
    return found;
}

}  // namespace

TEST_F(KezTest, ARealFunctionReplacesItsStandInAtOneIndex) {
    SLLVMVars record{};
    InitLinkRecord(&record);

    const auto replaced = Entries(record, "kez_Script_scr_stub_replaced");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]->pFunc, &Real);
    EXPECT_EQ(replacedLink.id, CALLABLE_SCRIPT_BASE + (replaced[0] - record.pCompiledFunctions));

    const auto lone = Entries(record, "kez_Script_scr_stub_alone");
    ASSERT_EQ(lone.size(), 1u) << "a name two stand-ins share is one entry";
    EXPECT_EQ(aloneLink.id, CALLABLE_SCRIPT_BASE + (lone[0] - record.pCompiledFunctions));
    for (uint32_t i = 1; i < record.numCompiledFunctions; ++i)
        EXPECT_LT(std::strcmp(record.pCompiledFunctions[i - 1].name, record.pCompiledFunctions[i].name), 0);
}

KEZ_SCRIPT(scr_standin_replaced) {
    return 1;
}

namespace {

double CallEntry(const CompiledFunctionEntry* entry) {
    ZubRValue result;
    entry->Script()(nullptr, nullptr, result, 0, nullptr);
    return result.val;
}

}  // namespace

TEST_F(KezTest, ARealScriptReplacesItsStandInScriptWhileTheOthersStay) {
    SLLVMVars record{};
    InitLinkRecord(&record);
    const auto replaced = Entries(record, "kez_Script_scr_standin_replaced");
    const auto kept = Entries(record, "kez_Script_scr_standin_kept");
    ASSERT_EQ(replaced.size(), 1u);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(CallEntry(replaced[0]), 1) << "the real script runs";
    EXPECT_EQ(CallEntry(kept[0]), -2) << "the stand-in runs";
    EXPECT_EQ(script_link<"kez_Script_scr_standin_replaced">.id,
              CALLABLE_SCRIPT_BASE + (replaced[0] - record.pCompiledFunctions));
}
