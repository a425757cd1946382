#include "Files/Code/VM_ContextStack.h"

#include <algorithm>
#include <cstddef>

#include "Platform/MemoryManager.h"

namespace {

// Grows by doubling and never shrinks.
ZubObjectBase** g_pContextStack = nullptr;
int g_contextStackCapacity = 0;
int g_contextStackTop = 0;

void GrowContextStack() {
    g_contextStackCapacity = g_contextStackCapacity == 0 ? 1 : g_contextStackCapacity * 2;
    g_pContextStack = static_cast<ZubObjectBase**>(
        MemoryManager::ReAlloc(g_pContextStack, sizeof(ZubObjectBase*) * static_cast<size_t>(g_contextStackCapacity),
                               __FILE__, __LINE__, false));
}

}  // namespace

ZubObjectBase* GetContextStackTop() { return g_contextStackTop > 0 ? g_pContextStack[g_contextStackTop - 1] : nullptr; }

void PushContextStack(ZubObjectBase* object) {
    if (!g_fGarbageCollection) return;
    if (g_contextStackTop == g_contextStackCapacity) GrowContextStack();
    g_pContextStack[g_contextStackTop++] = object;
}

void PopContextStack(int count) { g_contextStackTop = std::max(g_contextStackTop - count, 0); }

int GetContextStackSize() { return g_contextStackTop; }

void SetContextStackSize(int size) {
    if (size >= 0 && size <= g_contextStackTop) g_contextStackTop = size;
}

ContextStackSnapshot::ContextStackSnapshot() : m_entries(g_pContextStack, g_pContextStack + g_contextStackTop) {}

void ContextStackSnapshot::Restore() const {
    const int size = static_cast<int>(m_entries.size());
    while (g_contextStackCapacity < size) GrowContextStack();
    std::copy(m_entries.begin(), m_entries.end(), g_pContextStack);
    g_contextStackTop = size;
}
