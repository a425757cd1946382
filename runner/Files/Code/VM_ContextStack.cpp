// The context stack and the collector's write-barrier entry points. The
// generational collector is not running yet: the barrier and the hint record
// nothing while g_fGarbageCollection is 0.
#include <vector>

#include "Files/Code/RValue.h"

int g_fGarbageCollection = 0;

static std::vector<ZubObjectBase*>& ContextStack() {
    static std::vector<ZubObjectBase*> stack;
    return stack;
}

ZubObjectBase* GetContextStackTop() {
    auto& stack = ContextStack();
    return stack.empty() ? nullptr : stack.back();
}

void PushContextStack(ZubObjectBase* object) { ContextStack().push_back(object); }

void PopContextStack(int count) {
    auto& stack = ContextStack();
    while (count-- > 0 && !stack.empty()) stack.pop_back();
}

void DeterminePotentialRoot(ZubObjectBase*, ZubObjectBase*) {}

void GCCollectHint(ZubObjectBase*) {}
