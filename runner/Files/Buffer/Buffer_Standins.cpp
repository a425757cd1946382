#include "Files/Buffer/Buffer_Standins.h"

IBuffer* GetIBuffer(int) { return nullptr; }
