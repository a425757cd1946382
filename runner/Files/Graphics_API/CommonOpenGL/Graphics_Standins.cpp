// Stand-ins for the render state manager, vertex batching, shaders,
// surfaces and vertex buffers:
// the least each caller of the device layer needs until they exist.
#include <epoxy/gl.h>

#include <cstring>

#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Code/Code_Array.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"


void ConvertSurfColToRValue(RValue& out, const void* pixel, eTextureFormat format)
{
    if (!pixel) {
        out.kind = VALUE_UNDEFINED;
        return;
    }
    uint32_t word = 0;
    memcpy(&word, pixel, format == eTextureFormat_A8R8G8B8 ? 4 : 1);
    out.kind = VALUE_REAL;
    out.val = double(word);
}
