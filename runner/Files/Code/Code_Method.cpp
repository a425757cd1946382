#include "Files/Code/Code_Method.h"

#include "Files/Code/Code_Error.h"

void F_Method(RValue&, CInstance*, CInstance*, int, RValue*) { ZubError("method values are not available"); }

int Call_RValue(CInstance*, RValue*, RValue*, int, RValue*) {
    ZubError("method values are not available");
    return 1;
}
