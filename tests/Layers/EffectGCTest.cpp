// Effect instances and their hosts under the collector.
#include <gtest/gtest.h>

#include "../Code/GCFixture.h"
#include "Files/Room/Room_EffectInstance.h"

namespace {

using EffectGC = GCFixture;

TEST_F(EffectGC, AnEffectKeepsItsHostAndBothGoTogether)
{
    auto* host = new FilterHost(-1, nullptr);
    auto* effect = new EffectInstance(host, nullptr);
    global->Add("fx", ObjectValue(effect), 0);
    DoFullGC();
    EXPECT_TRUE(Alive(effect));
    EXPECT_TRUE(Alive(host)) << "marked through the effect";

    const int effectSlot = effect->m_slot, hostSlot = host->m_slot;
    global->Add("fx", Undefined(), 0);
    DoFullGC();
    WaitForGCThread();
    EXPECT_NE(g_slotObjects.get(effectSlot), static_cast<ZubObjectBase*>(effect));
    EXPECT_NE(g_slotObjects.get(hostSlot), static_cast<ZubObjectBase*>(host));
}

}  // namespace
