// The context stack: the object on top is the container the write barrier
// records for every counted value copy. PushContextStack, PopContextStack
// and GetContextStackTop are declared with the values (RValue.h).
#pragma once

#include <vector>

#include "Files/Code/RValue.h"

// Number of entries on the stack.
int GetContextStackSize();
// Sets the height; entries below it are kept (a height above the current one
// is ignored).
void SetContextStackSize(int size);

// A copy of the stack's entries and height, taken before a try block and
// restored when its catch runs, however deep the throw happened.
class ContextStackSnapshot {
public:
    ContextStackSnapshot();
    void Restore() const;

private:
    std::vector<ZubObjectBase*> m_entries;
};
