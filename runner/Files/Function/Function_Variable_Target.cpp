#include "Files/Code/VM_With.h"
#include "Files/Function/Function_Variable.h"
#include "Files/Instance/Instance_Class.h"

ZubObjectBase* Variable_TargetObject(int target, CInstance* self, CInstance* other, int index) {
    WithObjIterator it(target, self, other, false);
    for (int i = 0; i < index && *it != nullptr; ++i) it.Next();
    return *it;
}
