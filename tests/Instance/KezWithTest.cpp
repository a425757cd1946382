// Game scripts looping over real instances of object types.
#include "Files/Code/Code_Link.h"
#include "Files/Code/Kez.h"
#include "InstanceFixture.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

using namespace kez;

KEZ_VAR(hp);
KEZ_VAR(hit_by);
KEZ_VAR(rivals);

using namespace KEZ_UNIT_NS;

// Deals damage to every enemy (and kind of enemy); answers how many fell.
KEZ_SCRIPT(scr_blast, enemy_type, amount) {
    var fallen = 0;
    KEZ_WITH(enemy_type) {
        self[hp] -= amount;
        self[hit_by] = other;
        if (self[hp] <= 0) fallen += 1;
    }
    return fallen;
}

// Each enemy counts the enemies it sees, itself included.
KEZ_SCRIPT(scr_count_rivals, enemy_type) {
    KEZ_WITH(enemy_type) {
        self[rivals] = 0;
        KEZ_WITH(enemy_type) { other[rivals] += 1; }
    }
    return undefined;
}

KEZ_DECL_SCRIPT(scr_count_rivals);

namespace {

class KezWith : public InstanceFixture {
protected:
    SLLVMVars m_vars{};
    CObjectHox* m_enemy = nullptr;
    CObjectHox* m_slime = nullptr;

    void SetUp() override {
        InstanceFixture::SetUp();
        InitLLVM(&m_vars);
        ASSERT_TRUE(Code_Link_Join(&m_vars));
        Code_Variable_CreateGlobal(m_vars.numGlobalVariables);
        m_enemy = NewType("obj_enemy");
        m_slime = NewType("obj_slime", m_enemy->m_index);
    }

    CInstance* Spawn(const CObjectHox* type, int id, double health) {
        CInstance* instance = Create(type, id);
        Member(instance, hp.id) = health;
        return instance;
    }
};

TEST_F(KezWith, ScriptHitsEveryEnemyAndSlimeWithTheCallerAsOther) {
    CInstance* knight = Spawn(m_enemy, 100001, 10);
    CInstance* slime = Spawn(m_slime, 100002, 3);
    CInstance* asleep = Spawn(m_slime, 100003, 3);
    asleep->Deactivate();
    CInstance* hero = Create(nullptr, 100004);

    ZubRValue result;
    ZubRValue type(m_enemy->m_index), amount(4);
    ZubRValue* args[] = {&type, &amount};
    kez_Script_scr_blast(hero, nullptr, result, 2, args);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(Member(knight, hp.id).Get(), 6);
    EXPECT_EQ(Member(slime, hp.id).Get(), -1);
    EXPECT_EQ(Member(asleep, hp.id).Get(), 3) << "deactivated in this step";
    EXPECT_EQ(Member(slime, hit_by.id).Get().pObj, hero);
}

TEST_F(KezWith, NestedLoopsCollectTheirOwnTargets) {
    std::vector<CInstance*> enemies;
    for (int i = 0; i < 3; ++i) enemies.push_back(Spawn(i == 0 ? m_enemy : m_slime, 100001 + i, 1));
    scr_count_rivals(m_enemy->m_index);
    for (CInstance* enemy : enemies) EXPECT_EQ(Member(enemy, rivals.id).Get(), 3);
}

}  // namespace
