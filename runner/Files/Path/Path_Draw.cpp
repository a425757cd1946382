#include <cmath>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Option/Option_Main.h"
#include "Files/Path/Path_Class.h"

namespace {

struct PathVertex {
    float x, y, z;
    uint32_t colour;
};

}  // namespace

void CPath::Draw(float x, float y, bool absolute) const
{
    const int segments = int(std::nearbyint(m_length * 0.25f));
    if (segments <= 0) return;
    const int count = segments + (m_closed ? 1 : 0);
    float startX = 0.0f, startY = 0.0f, speed = 0.0f;
    GetPosition(0.0f, startX, startY, speed);
    const float dx = absolute ? x : x - startX;
    const float dy = absolute ? y : y - startY;
    auto* v = static_cast<PathVertex*>(Graphics::AllocVerts(PT_LINESTRIP, g_SolidWhiteTexturePtr, 16, count));
    for (int k = 0; k < count; ++k) {
        float px = 0.0f, py = 0.0f;
        GetPosition(float(k) / float(count), px, py, speed);
        v[k] = {px + dx, py + dy, GR_Depth, Draw_Color};
    }
}
