// Stand-in until the device recovers the view area from matrices: the
// culling rectangle encloses the clip-space corners taken back to the room.
#include <algorithm>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Graphics/Graphics_Device.h"

void UpdateViewExtents(zubMatrix& view, zubMatrix& projection, zubMatrix* /*inverseView*/,
                       zubMatrix* inverseViewProjection) {
    zubMatrix inverse;
    if (inverseViewProjection == nullptr) {
        zubMatrix viewProjection;
        zubMatrix::Multiply(viewProjection, view, projection);
        inverse = Camera_Invert(viewProjection);
        inverseViewProjection = &inverse;
    }
    const float* m = inverseViewProjection->m;
    tagZubRECT extents{1e30f, 1e30f, -1e30f, -1e30f};
    for (float cx : {-1.0f, 1.0f})
        for (float cy : {-1.0f, 1.0f}) {
            const float w = cx * m[3] + cy * m[7] + m[15];
            if (w == 0.0f) continue;
            const float x = (cx * m[0] + cy * m[4] + m[12]) / w;
            const float y = (cx * m[1] + cy * m[5] + m[13]) / w;
            extents = {std::min(extents.left, x), std::min(extents.top, y), std::max(extents.right, x),
                       std::max(extents.bottom, y)};
        }
    g_roomExtents = extents;
}
