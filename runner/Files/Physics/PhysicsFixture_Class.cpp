#include "Files/Physics/PhysicsFixture_Class.h"

#include <unordered_map>

namespace {

struct FixtureTable {
    std::unordered_map<int32_t, CPhysicsFixture*> fixtures;
    int32_t nextId = 0;

    ~FixtureTable() {
        for (auto& entry : fixtures) delete entry.second;
    }
};

FixtureTable& Fixtures() {
    static FixtureTable table;
    return table;
}

}  // namespace

CPhysicsFixture* CPhysicsFixtureFactory::CreateFixture() {
    FixtureTable& table = Fixtures();
    auto* fixture = new CPhysicsFixture(table.nextId++);
    table.fixtures[fixture->m_id] = fixture;
    return fixture;
}

CPhysicsFixture* CPhysicsFixtureFactory::FindFixture(int32_t id) {
    const auto found = Fixtures().fixtures.find(id);
    return found != Fixtures().fixtures.end() ? found->second : nullptr;
}

void CPhysicsFixtureFactory::DestroyFixture(int32_t id) {
    const auto found = Fixtures().fixtures.find(id);
    if (found == Fixtures().fixtures.end()) return;
    delete found->second;
    Fixtures().fixtures.erase(found);
}
