// Stand-in until the buffer table exists: no buffer reference names a
// buffer, so saving a surface into a buffer reports the bad index.
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Surface.h"

IBuffer* Surface_BufferArg(const RValue*, int)
{
    ZubError("Illegal Buffer Index");
    return nullptr;
}
