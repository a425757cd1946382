// Instance iteration shared by with-loops and the engine's built-ins: the
// handled list that collects with-loop targets without duplicates, and the
// cursor over the instances of an object type.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "Files/Code/Code_Targets.h"
#include "Files/Object/Object_Class.h"

struct ZubObjectBase;


// The handled list.
void InitialiseHandledContainer();
// Unlinks every instance.
void ClearHandledContainer();
// Moves the instance to the end of the list.
void HandleInstance(CInstance* instance);
// The same; true when the instance was already in the list.
bool InstanceHandled(CInstance* instance);
// The eligible instances of the type and its descendants.
void AddActiveInstances(const CObjectHox* type);
// The eligible instances changed to the type (or a descendant) in this step.
void AddChangingInstances(const CObjectHox* type);
// The eligible instances of the type whose activation changed in this step.
void AddDeactivatingInstances(const CObjectHox* type);
int CountInstances();
// Debug check of the count; a wrong one stops the program.
void CheckInstances(int expected);
// Empties the list into the interpreter's target stack: each entry is the
// instance taken before (null first) and the last becomes self. Returns
// one past the last entry written.
ZubObjectBase** IterateInstances(ZubObjectBase** out, CInstance** self);

// Cursor over the targets of a value for the engine's built-ins: a single
// target, the room's active list, or an object type's instances followed by
// those changed to it and those activated in this step (and, on request, the
// room's deactivated instances). Eligibility is the caller's check.
struct WithObjIterator {
    enum : int32_t {
        STATE_SINGLE = -1,
        STATE_ROOM = -2,
        STATE_TYPE = 0,
        STATE_CHANGED = 1,
        STATE_ACTIVATED = 2,
        STATE_DEACTIVATED = 3,
        STATE_END = 4,
    };

    const SLinkedList<CInstance>::Node* m_pNode = nullptr;
    CInstance* m_pRoomCursor = nullptr;
    CInstance* m_pDeactiveCursor = nullptr;
    const CObjectHox* m_pObject = nullptr;
    ZubObjectBase* m_pSingle = nullptr;
    int32_t m_target;
    int32_t m_state = STATE_END;
    int32_t m_index = 0;
    bool m_includeDeactivated;

    WithObjIterator(int32_t target, ZubObjectBase* self, ZubObjectBase* other, bool includeDeactivated);

    // The current candidate, null at the end.
    ZubObjectBase* operator*();
    void Next();

private:
    std::unordered_set<CInstance*>::const_iterator m_setCursor;

    bool Matches(const CInstance* instance) const;
    void StartType();
    void EnterChanged();
    void EnterActivated();
    void EnterDeactivated();
    CInstance* SeekChanged();
    CInstance* SeekActivated();
    CInstance* SeekDeactivated();
};
