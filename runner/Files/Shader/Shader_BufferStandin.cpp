#include "Files/Shader/Shader_BufferStandin.h"

std::vector<IBuffer*>& BufferTableStandin()
{
    static std::vector<IBuffer*> table;
    return table;
}
