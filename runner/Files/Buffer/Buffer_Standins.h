// Stand-in for the buffer handle table until it is built: no buffer exists
// yet.
#pragma once

class IBuffer;

// The buffer in slot `index`, or null.
IBuffer* GetIBuffer(int index);
