#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Code/VM_GC.h"
#include "Files/Code/ZubRValue.h"
#include "Platform/MemoryManager.h"
#include "ObjectFixture.h"

namespace {

class ObjectTest : public ObjectFixture {};

// Slots 7, 15, 23 ... hash to 8, 16, 24 ..., all home 0 of an 8-slot table.
int Colliding(int i) { return 7 + 8 * i; }

TEST_F(ObjectTest, SixthMemberGrowsTheTableFrom8To16) {
    ZubObjectBase* object = NewStruct();
    for (int slot = 0; slot < 5; ++slot) object->InternalGetZubVar(100 + slot);
    EXPECT_EQ(object->m_zubvarsMap->m_curSize, 8);
    EXPECT_EQ(object->m_zubvarsMap->m_growThreshold, 4);
    object->InternalGetZubVar(105);
    EXPECT_EQ(object->m_zubvarsMap->m_curSize, 16);
    EXPECT_EQ(object->m_zubvarsMap->m_growThreshold, 9);
    for (int slot = 100; slot <= 105; ++slot) EXPECT_NE(object->InternalReadZubVar(slot), nullptr) << slot;
}

TEST_F(ObjectTest, InsertingAnExistingSlotReplacesTheCell) {
    ZubObjectBase* object = NewStruct();
    object->InternalGetZubVar(Colliding(0));
    object->InternalGetZubVar(Colliding(1));
    RValue replacement = Number(9);
    RValue* original = object->InternalReadZubVar(Colliding(1));
    object->m_zubvarsMap->Insert(Colliding(1), &replacement);
    EXPECT_EQ(object->m_zubvarsMap->m_numUsed, 2);
    EXPECT_EQ(object->InternalReadZubVar(Colliding(1)), &replacement);
    object->m_zubvarsMap->Insert(Colliding(1), original);
}

TEST_F(ObjectTest, DeleteKeepsEveryOtherMemberReachable) {
    ZubObjectBase* object = NewStruct();
    std::vector<int> slots = {Colliding(0), Colliding(1), 3, Colliding(2), 0, Colliding(3), 100001, 5};
    std::vector<RValue*> cells;
    for (int slot : slots) cells.push_back(object->InternalGetZubVar(slot));
    for (size_t removed : {1u, 4u, 0u}) {
        object->m_zubvarsMap->DeleteCheckKey(slots[removed]);
        FreeRValue(cells[removed], nullptr);
        cells[removed] = nullptr;
        for (size_t i = 0; i < slots.size(); ++i)
            EXPECT_EQ(object->InternalReadZubVar(slots[i]), cells[i]) << "slot " << slots[i];
    }
    EXPECT_EQ(object->m_zubvarsMap->m_numUsed, 5);
    object->m_zubvarsMap->DeleteCheckKey(424242);
    EXPECT_EQ(object->m_zubvarsMap->m_numUsed, 5);
}

TEST_F(ObjectTest, ReadsFollowThePrototypeChainWithoutCreating) {
    ZubObjectBase* grand = NewStruct();
    ZubObjectBase* proto = NewStruct();
    ZubObjectBase* object = NewStruct();
    proto->m_pProto = grand;
    object->m_pProto = proto;
    grand->Add(100, 3.0, 7);

    RValue* inherited = object->InternalGetZubVarRef(100);
    EXPECT_EQ(inherited, grand->InternalReadZubVar(100));
    EXPECT_EQ(object->m_zubvarsMap, nullptr);

    RValue* created = object->InternalGetZubVarRef(101);
    EXPECT_EQ(created, object->InternalReadZubVar(101));
    EXPECT_EQ(created->kind, VALUE_UNSET);
    EXPECT_EQ(proto->InternalReadZubVar(101), nullptr);

    RValue* written = object->InternalGetZubVarRefL(100);
    EXPECT_NE(written, inherited);
    EXPECT_EQ(&object->GetZubVarRefL(100), written);
}

TEST_F(ObjectTest, NewMembersStartWithTheObjectsInitialKind) {
    ZubObjectBase* store = ZubObjectBase::Alloc(4, VALUE_UNDEFINED, OBJECT_KIND_ZUBOBJECTBASE);
    EXPECT_EQ(store->InternalGetZubVar(2)->kind, VALUE_UNDEFINED);
    EXPECT_EQ(store->m_memberCount, 4u);
}

TEST_F(ObjectTest, AddFamilyStoresTypedValuesWithFlags) {
    ZubObjectBase* object = NewStruct();
    ZubObjectBase* other = NewStruct();
    int marker = 0;
    struct Case {
        RValue* cell;
        uint32_t kind;
        uint32_t flags;
    } cases[] = {
        {object->Add("b", true, 1), VALUE_BOOL, 1},
        {object->Add("i", 7, 2), VALUE_REAL, 2},
        {object->Add("d", 2.5, 3), VALUE_REAL, 3},
        {object->Add("l", 1LL << 40, 4), VALUE_INT64, 4},
        {object->Add("s", "text", 5), VALUE_STRING, 5},
        {object->Add("p", static_cast<void*>(&marker), 6), VALUE_PTR, 6},
        {object->Add("o", other, 7), VALUE_OBJECT, 7},
        {object->AddNull("n", 1), VALUE_NULL, 1},
        {object->AddRef("r", 0x0100000200000003LL, 2), VALUE_REF, 2},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.cell, nullptr);
        EXPECT_EQ(c.cell->kind, c.kind);
        EXPECT_EQ(c.cell->flags, c.flags);
    }
    EXPECT_EQ(object->FindValue("b")->val, 1.0);
    EXPECT_EQ(object->FindValue("i")->val, 7.0);
    EXPECT_EQ(object->FindValue("l")->v64, 1LL << 40);
    EXPECT_STREQ(object->FindValue("s")->pRefString->get(), "text");
    EXPECT_EQ(object->FindValue("p")->ptr, &marker);
    EXPECT_EQ(object->FindValue("o")->pObj, other);
    EXPECT_EQ(object->FindValue("r")->v64, 0x0100000200000003LL);
}

TEST_F(ObjectTest, AddOfAValueCountsItsReferenceAndReleasesTheOldOne) {
    ZubObjectBase* object = NewStruct();
    RValue first{};
    ZubCreateString(&first, "first");
    object->Add("m", first, 7);
    EXPECT_EQ(first.pRefString->m_refCount, 2);
    RValue second{};
    ZubCreateString(&second, "second");
    object->Add("m", second, 7);
    EXPECT_EQ(first.pRefString->m_refCount, 1);
    EXPECT_EQ(second.pRefString->m_refCount, 2);
    object->Add("m", 1.0, 7);
    EXPECT_EQ(second.pRefString->m_refCount, 1);
    FREE_RValue(&first);
    FREE_RValue(&second);
}

TEST_F(ObjectTest, AddToANonExtensibleObjectChangesNothing) {
    ZubObjectBase* object = NewStruct();
    object->Add("kept", 1.0, 7);
    object->m_objFlags &= ~OBJ_FLAG_EXTENSIBLE;
    RValue value = Number(5);
    EXPECT_EQ(object->Add("kept", 2.0, 7), nullptr);
    EXPECT_EQ(object->Add("kept", value, 7), nullptr);
    EXPECT_EQ(object->Add("fresh", "x", 7), nullptr);
    EXPECT_EQ(object->FindValue("kept")->val, 1.0);
    EXPECT_EQ(object->FindValue("fresh"), nullptr);
}

TEST_F(ObjectTest, NameLookupsSeeOnlyOwnMembersThatAreSet) {
    ZubObjectBase* object = NewStruct();
    EXPECT_FALSE(object->HasValue("hp"));
    RValue* unset = object->FindOrAllocValue("hp");
    EXPECT_EQ(unset->kind, VALUE_UNSET);
    EXPECT_FALSE(object->HasValue("hp"));
    EXPECT_EQ(object->FindValue("hp"), unset);
    object->Add("hp", 10, 7);
    EXPECT_TRUE(object->HasValue("hp"));

    bool found = true;
    EXPECT_EQ(GetObjectVar(object, "never_named", &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(GetObjectVar(nullptr, "hp", &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(GetObjectVar(object, "hp", &found), unset);
    EXPECT_TRUE(found);
}

TEST_F(ObjectTest, AssignVarsCopiesEveryMember) {
    ZubObjectBase* source = NewStruct();
    source->Add("a", 1.0, 7);
    source->Add("s", "shared", 7);
    ZubObjectBase* target = NewStruct();
    target->AssignVars(source, false);
    EXPECT_EQ(target->FindValue("a")->val, 1.0);
    EXPECT_EQ(target->FindValue("s")->pRefString, source->FindValue("s")->pRefString);
    EXPECT_EQ(source->FindValue("s")->pRefString->m_refCount, 2);
}

ZubRValue* AnswerGetter(CInstance* self, CInstance*, ZubRValue& result, int argc, ZubRValue** args) {
    auto* bound = reinterpret_cast<ZubObjectBase*>(self);
    result = bound->FindValue("base")->val + static_cast<double>(argc) + (args[0]->v64 == INT32_MIN ? 0.5 : 0.0);
    return &result;
}

ZubRValue* BaseSetter(CInstance* self, CInstance*, ZubRValue& result, int, ZubRValue** args) {
    reinterpret_cast<ZubObjectBase*>(self)->Add("base", args[0]->val, 7);
    return &result;
}

TEST_F(ObjectTest, NativePropertyRunsItsGetterAndSetter) {
    ZubObjectBase* object = NewStruct();
    object->Add("base", 40.0, 7);
    object->SetProperty("answer", false, AnswerGetter, BaseSetter, 1);
    RValue* member = object->FindValue("answer");
    ASSERT_TRUE(IsNativeProperty(member));
    EXPECT_EQ(member->flags, 1u);

    const int slot = Code_Variable_Find_Slot_From_Name(object, "answer");
    RValue* read = object->InternalGetZubVarRef(slot);
    EXPECT_NE(read, member);
    EXPECT_EQ(read->val, 41.5);  // base, one argument, the no-index value

    RValue value = Number(100);
    SET_RValue(member, &value, nullptr, ARRAY_INDEX_NO_INDEX);
    EXPECT_EQ(object->FindValue("base")->val, 100.0);
}

TEST_F(ObjectTest, UnboundPropertyWithoutSelfIsAnError) {
    ZubObjectBase* object = NewStruct();
    object->SetProperty("answer", true, AnswerGetter, nullptr, 0);
    RValue out = Undefined();
    EXPECT_THROW(GET_RValue_Property(&out, object->FindValue("answer"), nullptr, ARRAY_INDEX_NO_INDEX),
                 ZubErrorException);
    RValue value = Number(1);
    EXPECT_THROW(SET_RValue_Property(object->FindValue("answer"), &value, object, ARRAY_INDEX_NO_INDEX),
                 ZubErrorException);
}

TEST_F(ObjectTest, FreedPlainObjectsAreReusedEmpty) {
    ZubObjectBase* proto = NewStruct();
    ZubObjectBase* object = NewStruct();
    object->Add("a", "text", 7);
    object->m_pProto = proto;
    object->m_pClassName = "struct";
    object->m_objFlags = OBJ_FLAG_EXTENSIBLE | OBJ_FLAG_CONSTRUCTOR;
    const int slot = object->m_slot;
    ZubObjectBase::Free(object, false);
    EXPECT_EQ(g_slotObjects.get(slot), nullptr);

    ZubObjectBase* reused = ZubObjectBase::Alloc(12, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    EXPECT_EQ(reused, object);
    EXPECT_EQ(reused->m_zubvarsMap, nullptr);
    EXPECT_EQ(reused->m_pProto, nullptr);
    EXPECT_EQ(reused->m_pClassName, nullptr);
    EXPECT_EQ(reused->m_objFlags, OBJ_FLAG_EXTENSIBLE);
    EXPECT_EQ(reused->m_memberCount, 12u);
    EXPECT_EQ(reused->m_memberCapacity, 12u);
    EXPECT_EQ(reused->m_slot, slot);
    EXPECT_EQ(g_slotObjects.get(slot), reused);
}

TEST_F(ObjectTest, KeptTablesSurviveFreeingEmpty) {
    ZubObjectBase* object = NewStruct();
    object->Add("a", 1.0, 7);
    StructVarsMap* map = object->m_zubvarsMap;
    ZubObjectBase::Free(object, true);
    EXPECT_EQ(object->m_zubvarsMap, map);
    EXPECT_EQ(map->m_numUsed, 0);
    EXPECT_EQ(object->FindValue("a"), nullptr);
}

TEST_F(ObjectTest, FreeingOnTheCollectorThreadDefersStringsAndArrays) {
    ZubObjectBase* object = NewStruct();
    object->Add("s", "text", 7);
    object->Add("n", 1.0, 7);
    RValue array{};
    array.pArray = ARRAY_RefAlloc();
    array.kind = VALUE_ARRAY;
    object->Add("a", array, 7);
    FREE_RValue(&array);
    RValue* text = object->FindValue("s");

    GCContext ctx{};
    ZubObjectBase::ThreadFree(object, false, &ctx);
    ASSERT_EQ(ctx.m_decRefCount, 2);
    EXPECT_TRUE(ctx.m_pDecRefValues[0] == text || ctx.m_pDecRefValues[1] == text);
    EXPECT_EQ(ctx.m_pDecRefFreeCell[0], 1);
    EXPECT_EQ(ctx.m_cellCount, 1u);
    EXPECT_EQ(g_pObjectGCFreeList[OBJECT_KIND_ZUBOBJECTBASE], object);
    EXPECT_EQ(g_pObjectGCFreeListTail[OBJECT_KIND_ZUBOBJECTBASE], object);

    for (int i = 0; i < ctx.m_decRefCount; ++i) {
        FREE_RValue(ctx.m_pDecRefValues[i]);
        FreeRValue(ctx.m_pDecRefValues[i], nullptr);
    }
    g_pObjectGCFreeList[OBJECT_KIND_ZUBOBJECTBASE] = nullptr;
    g_pObjectGCFreeListTail[OBJECT_KIND_ZUBOBJECTBASE] = nullptr;
    g_slotObjects.freeSlot(object->m_slot);
    delete object;
    MemoryManager::Free(ctx.m_pDecRefValues, false);
    MemoryManager::Free(ctx.m_pDecRefFreeCell, false);
}

TEST_F(ObjectTest, MarkingStampsOncePerPassWithinTheGenerationLimit) {
    ZubObjectBase* object = NewStruct();
    std::vector<uint32_t> bits(static_cast<size_t>(g_slotObjects.m_bitWords), 0);
    const int count = g_slotObjects.m_capacity;
    const uint32_t bit = 1u << (object->m_slot & 31);

    ++ZubObjectBase::ms_currentCounter;
    g_IgnoreGen = 0;
    g_MaxGen = 0;
    object->m_gcGeneration = 1;
    EXPECT_FALSE(object->Mark4GC(bits.data(), count));
    g_IgnoreGen = 1;
    EXPECT_TRUE(object->Mark4GC(bits.data(), count));
    EXPECT_EQ(g_IgnoreGen, 0);
    EXPECT_EQ(object->m_gcStamp, ZubObjectBase::ms_currentCounter);
    EXPECT_NE(bits[static_cast<size_t>(object->m_slot >> 5)] & bit, 0u);
    g_MaxGen = 5;
    EXPECT_FALSE(object->Mark4GC(bits.data(), count));
    EXPECT_FALSE(object->MarkThisOnly4GC(bits.data(), count));
    ++ZubObjectBase::ms_currentCounter;
    EXPECT_TRUE(object->MarkThisOnly4GC(bits.data(), count));
}

TEST_F(ObjectTest, FreeingTheTargetClearsItsWeakReferences) {
    ZubObjectBase* a = NewStruct();
    ZubObjectBase* b = NewStruct();
    auto* first = new CWeakRef();
    auto* second = new CWeakRef();
    auto* third = new CWeakRef();
    for (CWeakRef* ref : {first, second, third}) {
        ref->SetReference(a);
        a->AddWeakReference(ref);
    }
    EXPECT_EQ(first->m_kind, OBJECT_KIND_WEAKREF);

    second->SetReference(b);
    b->AddWeakReference(second);
    ASSERT_EQ(a->m_numWeakRefs, 2u);
    EXPECT_EQ(a->m_pWeakRefs[0], first);
    EXPECT_EQ(a->m_pWeakRefs[1], third);

    ZubObjectBase::Free(a, false);
    EXPECT_EQ(first->m_pTarget, nullptr);
    EXPECT_EQ(third->m_pTarget, nullptr);
    EXPECT_EQ(second->m_pTarget, b);

    ZubObjectBase::Free(second, false);
    EXPECT_EQ(b->m_numWeakRefs, 0u);
}

TEST_F(ObjectTest, GlobalContainerHoldsObjects) {
    ZubObjectBase* object = NewStruct();
    AddGlobalObject(object);  // ignored: no container yet
    g_pGCObjectContainer = new GCObjectContainer();
    EXPECT_EQ(g_pGCObjectContainer->m_kind, OBJECT_KIND_CONTAINER);
    AddGlobalObject(object);
    EXPECT_NE(g_pGCObjectContainer->m_pObjects->FindCheckKey(object), nullptr);
    RemoveGlobalObject(object);
    EXPECT_EQ(g_pGCObjectContainer->m_pObjects->FindCheckKey(object), nullptr);
    g_pGCObjectContainer = nullptr;
}

TEST(ObjectSlotTable, GrowsByHalfAndReusesTheLowestFreedSlot) {
    ZubSlot<ZubObjectBase> table;
    std::vector<ZubObjectBase*> objects(12, nullptr);
    std::vector<int> capacities;
    for (int i = 0; i < 7; ++i) {
        objects[static_cast<size_t>(i)] = reinterpret_cast<ZubObjectBase*>(static_cast<uintptr_t>(0x1000 + 16 * i));
        EXPECT_EQ(table.allocSlot(objects[static_cast<size_t>(i)]), i);
        capacities.push_back(table.m_capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 3, 3, 6, 6, 6, 10}));
    EXPECT_EQ(table.m_count, 7);

    table.freeSlot(5);
    table.freeSlot(2);
    EXPECT_EQ(table.get(2), nullptr);
    EXPECT_EQ(table.m_pAllocatedBits[0] & 0x24u, 0u);
    EXPECT_EQ(table.allocSlot(objects[0]), 2);
    EXPECT_EQ(table.allocSlot(objects[0]), 5);
    EXPECT_EQ(table.allocSlot(objects[0]), 7);
    EXPECT_EQ(table.m_count, 8);
}

}  // namespace
