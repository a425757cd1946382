#include "Files/Buffer/Buffer_Standins.h"

// Weak, so the buffer table's own GetIBuffer replaces it wherever both are
// linked.
__attribute__((weak)) IBuffer* GetIBuffer(int) { return nullptr; }
