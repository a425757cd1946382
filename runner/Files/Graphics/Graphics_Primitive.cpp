#include "Files/Graphics/Graphics_Primitive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Option/Option_Main.h"

int Draw_Alpha = 255;
float GR_Depth = 0.0f;
int g_circle_steps = 24;
static float g_circle_cos[65];
static float g_circle_sin[65];

int g_NumPrims = 0;
int g_PrimType = 0;
int g_PrimTexture = -1;
const ZubTPageEntry* g_pPrimTPE = nullptr;
static int g_PrimTexturewidth = 0;
static int g_PrimTextureheight = 0;
PrimVertex prim_v[MAX_PRIM_VERTICES];

namespace {

struct Vertex16 {
    float x, y, z;
    uint32_t colour;
};

struct Point {
    float x, y;
};

constexpr float kTwoPi = 6.28318530718f;

void SetCircleTable(int steps)
{
    g_circle_steps = steps;
    for (int i = 0; i <= steps; ++i) {
        const float angle = kTwoPi * float(i) / float(steps);
        g_circle_cos[i] = std::cos(angle);
        g_circle_sin[i] = std::sin(angle);
    }
}

uint32_t WithAlpha(int colour)
{
    return GR_Color_To_D3DColor(uint32_t(colour), uint32_t(Draw_Alpha));
}

float GLFix()
{
    return 0.01f * g_GLCoordFixScaleY;
}

// A shape vertex position: the coordinate fixes and the GL fix.
Point Fixed(float x, float y)
{
    return {x + g_CoordFixScaleX, y + g_CoordFixScaleY + GLFix()};
}

// Right and bottom edges that are whole numbers move by 0.01 of the fix.
float WholeFix(float edge, float fix)
{
    return edge == std::floor(edge) ? edge + 0.01f * fix : edge;
}

Vertex16* Alloc16(int prim, int count)
{
    return static_cast<Vertex16*>(Graphics::AllocVerts(prim, g_SolidWhiteTexturePtr, 16, count));
}

PrimVertex* Alloc24(int prim, int count)
{
    return static_cast<PrimVertex*>(Graphics::AllocVerts(prim, g_SolidWhiteTexturePtr, 24, count));
}

Vertex16 V16(Point p, uint32_t colour)
{
    return {p.x, p.y, GR_Depth, colour};
}

PrimVertex V24(Point p, uint32_t colour)
{
    return {p.x, p.y, GR_Depth, colour, 0.0f, 0.0f};
}

void Line(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2)
{
    Vertex16* v = Alloc16(PT_LINELIST, 2);
    v[0] = V16(Fixed(x1, y1), colour1);
    v[1] = V16(Fixed(x2, y2), colour2);
}

void WideLine(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2)
{
    const Point s = Fixed(x1, y1);
    const Point e = Fixed(x2, y2);
    const float dx = e.x - s.x;
    const float dy = e.y - s.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return;
    const float ux = width / 2.0f * dx / length;
    const float uy = width / 2.0f * dy / length;
    const Point s1{s.x - uy, s.y + ux}, e1{e.x - uy, e.y + ux};
    const Point e2{e.x + uy, e.y - ux}, s2{s.x + uy, s.y - ux};
    Vertex16* v = Alloc16(PT_TRIANGLELIST, 6);
    v[0] = V16(s1, colour1);
    v[1] = V16(e1, colour2);
    v[2] = V16(e2, colour2);
    v[3] = V16(e2, colour2);
    v[4] = V16(s2, colour1);
    v[5] = V16(s1, colour1);
}

void Triangle(const Point (&corners)[3], const uint32_t (&colours)[3], bool outline)
{
    Point p[3];
    for (int i = 0; i < 3; ++i) p[i] = Fixed(corners[i].x, corners[i].y);
    PrimVertex* v = Alloc24(outline ? PT_LINESTRIP : PT_TRIANGLELIST, outline ? 4 : 3);
    for (int i = 0; i < 3; ++i) v[i] = V24(p[i], colours[i]);
    if (outline) v[3] = V24(p[0], colours[0]);
}

// Colours top-left, top-right, bottom-right, bottom-left, packed.
void Rectangle(float x1, float y1, float x2, float y2, const uint32_t (&colours)[4], bool outline)
{
    const float x2f = x2 + g_CoordFixScaleX;
    const float y2f = y2 + g_CoordFixScaleY;
    const float left = std::min(x1, x2f);
    const float top = std::min(y1, y2f) + GLFix();
    const float right = WholeFix(std::max(x1, x2f), g_CoordFixScaleX);
    const float bottom = WholeFix(std::max(y1, y2f), g_CoordFixScaleY) + GLFix();
    const PrimVertex tl = V24({left, top}, colours[0]), tr = V24({right, top}, colours[1]);
    const PrimVertex br = V24({right, bottom}, colours[2]), bl = V24({left, bottom}, colours[3]);
    if (!outline) {
        PrimVertex* v = Alloc24(PT_TRIANGLELIST, 6);
        v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
        return;
    }
    PrimVertex* strip = Alloc24(PT_LINESTRIP, 5);
    strip[0] = tl, strip[1] = tr, strip[2] = br, strip[3] = bl, strip[4] = tl;
    PrimVertex* points = Alloc24(PT_POINTLIST, 4);
    points[0] = tl, points[1] = tr, points[2] = br, points[3] = bl;
}

void SolidRectangle(float x1, float y1, float x2, float y2, uint32_t colour, bool outline)
{
    Rectangle(x1, y1, x2, y2, {colour, colour, colour, colour}, outline);
}

void Ellipse(uint32_t centreColour, uint32_t edgeColour, bool outline, float x1, float y1, float x2, float y2)
{
    x1 += g_CoordFixScaleX, x2 += g_CoordFixScaleX;
    y1 += g_CoordFixScaleY, y2 += g_CoordFixScaleY;
    const Point centre{(x1 + x2) / 2.0f, (y1 + y2) / 2.0f};
    const float rx = std::fabs(x1 - x2) / 2.0f;
    const float ry = std::fabs(y1 - y2) / 2.0f;
    const int steps = g_circle_steps;
    auto edge = [&](int i) { return V16({centre.x + g_circle_cos[i] * rx, centre.y + g_circle_sin[i] * ry}, edgeColour); };
    if (outline) {
        Vertex16* v = Alloc16(PT_LINESTRIP, steps + 1);
        for (int i = 0; i <= steps; ++i) v[i] = edge(i);
        return;
    }
    Vertex16* v = Alloc16(PT_TRIANGLELIST, 3 * steps);
    for (int i = 0; i < steps; ++i) {
        v[3 * i] = V16(centre, centreColour);
        v[3 * i + 1] = edge(i);
        v[3 * i + 2] = edge(i + 1);
    }
}

// The ring of a rounded rectangle: four quarter arcs, each end repeated as
// the next start, and the first point again; steps + 5 points.
Point* RoundRectRing(Point centre, float dx, float dy, float rx, float ry)
{
    const int steps = g_circle_steps;
    const int quarter = steps / 4;
    const Point arcs[4] = {{centre.x + dx, centre.y + dy}, {centre.x - dx, centre.y + dy},
                           {centre.x - dx, centre.y - dy}, {centre.x + dx, centre.y - dy}};
    auto* ring = static_cast<Point*>(NurseryAlloc(sizeof(Point) * size_t(steps + 5)));
    int n = 0;
    for (int arc = 0; arc < 4; ++arc) {
        for (int i = arc * quarter; i <= (arc + 1) * quarter; ++i)
            ring[n++] = {arcs[arc].x + g_circle_cos[i] * rx / 2.0f, arcs[arc].y + g_circle_sin[i] * ry / 2.0f};
    }
    ring[n] = ring[0];
    return ring;
}

// Corners already ordered, right and bottom with the whole-number rule.
void RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreColour,
               uint32_t edgeColour, bool outline)
{
    x1 += g_CoordFixScaleX, x2 += g_CoordFixScaleX;
    y1 += g_CoordFixScaleY, y2 += g_CoordFixScaleY;
    const float w = std::fabs(x2 - x1);
    const float h = std::fabs(y2 - y1);
    const Point centre{(x1 + x2) / 2.0f, (y1 + y2) / 2.0f};
    rx = std::min(rx, w);
    ry = std::min(ry, h);
    const Point* ring = RoundRectRing(centre, w / 2.0f - rx / 2.0f, h / 2.0f - ry / 2.0f, rx, ry);
    const int points = g_circle_steps + 5;
    if (outline) {
        PrimVertex* v = Alloc24(PT_LINESTRIP, points);
        for (int i = 0; i < points; ++i) v[i] = V24(ring[i], edgeColour);
        return;
    }
    const int triangles = points - 1;
    PrimVertex* v = Alloc24(PT_TRIANGLELIST, 3 * triangles);
    for (int j = 0; j < triangles; ++j) {
        v[3 * j] = V24(centre, centreColour);
        v[3 * j + 1] = V24(ring[j], edgeColour);
        v[3 * j + 2] = V24(ring[j + 1], edgeColour);
    }
}

void OrderedRoundRect(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreColour,
                      uint32_t edgeColour, bool outline)
{
    RoundRect(std::min(x1, x2), std::min(y1, y2), WholeFix(std::max(x1, x2), g_CoordFixScaleX),
              WholeFix(std::max(y1, y2), g_CoordFixScaleY), rx, ry, centreColour, edgeColour, outline);
}

uint32_t HealthbarColour(float amount, int minColour, int midColour, int maxColour)
{
    if (amount > 50.0f) return GR_Color_Merge(uint32_t(midColour), uint32_t(maxColour), (amount - 50.0f) / 50.0f);
    return GR_Color_Merge(uint32_t(minColour), uint32_t(midColour), amount / 50.0f);
}

uint32_t VertexColour(int colour, float alpha)
{
    return GR_Color_To_D3DColor(uint32_t(colour), uint32_t(ConvertAlpha(alpha)));
}

void AddPrimVertex(float x, float y, float u, float v, uint32_t colour)
{
    if (g_NumPrims > MAX_PRIM_VERTICES - 1) return;
    prim_v[g_NumPrims++] = {x, y, GR_Depth, colour, u, v};
}

void AddPrimTexturedVertex(float x, float y, float u, float v, uint32_t colour)
{
    if (g_pPrimTPE) {
        u = (u * float(g_pPrimTPE->crop_width) + float(g_pPrimTPE->x)) / float(g_PrimTexturewidth);
        v = (v * float(g_pPrimTPE->crop_height) + float(g_pPrimTPE->y)) / float(g_PrimTextureheight);
    }
    AddPrimVertex(x, y, u, v, colour);
}

int PrimitiveCount(int type, int n)
{
    switch (type) {
    case PT_POINTLIST: return n;
    case PT_LINELIST: return n / 2;
    case PT_LINESTRIP: return n - 1;
    case PT_TRIANGLELIST: return n / 3;
    default: return n - 2;
    }
}

// The table is ready before engine start too.
const bool g_circleTableReady = (SetCircleTable(24), true);

}  // namespace

void INITIALIZE_Graphics_Draw()
{
    SetCircleTable(24);
}

void ZubKez_draw_set_colour(int colour)
{
    Draw_Color = WithAlpha(colour);
}

void ZubKez_draw_set_alpha(float alpha)
{
    Draw_Alpha = ConvertAlpha(alpha);
    Draw_Color = GR_D3DColor_Change_Alpha(Draw_Color, uint32_t(Draw_Alpha));
}

void GR_Draw_Set_Color4(int a, int b, int c, float alpha)
{
    Draw_Alpha = ConvertAlpha(alpha);
    Draw_Color = GR_RGBA_To_D3DColor(a, b, c, uint32_t(Draw_Alpha));
}

uint32_t GR_Draw_Get_Color() { return Draw_Color; }
uint32_t GR_Draw_Get_D3DColor() { return Draw_Color; }
float GR_Draw_Get_Alpha() { return float(Draw_Alpha) / 255.0f; }

uint32_t GR_Draw_Create_Color(int r, int g, int b)
{
    return uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16;
}

void ZubKez_draw_point(float x, float y)
{
    Alloc16(PT_POINTLIST, 1)[0] = V16(Fixed(x, y), Draw_Color);
}

void ZubKez_draw_point_ext(float x, float y, int colour)
{
    Alloc16(PT_POINTLIST, 1)[0] = V16(Fixed(x, y), WithAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2)
{
    Line(x1, y1, x2, y2, Draw_Color, Draw_Color);
}

void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, int colour1, int colour2)
{
    Line(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2));
}

void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float width)
{
    WideLine(x1, y1, x2, y2, width, Draw_Color, Draw_Color);
}

void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float width, int colour1, int colour2)
{
    WideLine(x1, y1, x2, y2, width, WithAlpha(colour1), WithAlpha(colour2));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    Triangle({{x1, y1}, {x2, y2}, {x3, y3}}, {Draw_Color, Draw_Color, Draw_Color}, outline);
}

void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, int colour1, int colour2,
                          int colour3, bool outline)
{
    Triangle({{x1, y1}, {x2, y2}, {x3, y3}}, {WithAlpha(colour1), WithAlpha(colour2), WithAlpha(colour3)}, outline);
}

void ZubKez_draw_rectangle(float x1, float y1, float x2, float y2, bool outline)
{
    SolidRectangle(x1, y1, x2, y2, Draw_Color, outline);
}

void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, int colour1, int colour2, int colour3, int colour4,
                           bool outline)
{
    Rectangle(x1, y1, x2, y2, {WithAlpha(colour1), WithAlpha(colour2), WithAlpha(colour3), WithAlpha(colour4)},
              outline);
}

void GR_Draw_Circle_Precision(int steps)
{
    steps = std::clamp(steps, 4, 64) & 0x7C;
    if (steps != g_circle_steps) SetCircleTable(steps);
}

int GR_Draw_Get_Circle_Precision() { return g_circle_steps; }

void GR_Draw_Circle(float x, float y, float radius, bool outline)
{
    Ellipse(Draw_Color, Draw_Color, outline, x - radius, y - radius, x + radius, y + radius);
}

void GR_Draw_Circle_Ext(float x, float y, float radius, int centreColour, int edgeColour, bool outline)
{
    Ellipse(WithAlpha(centreColour), WithAlpha(edgeColour), outline, x - radius, y - radius, x + radius, y + radius);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    Ellipse(Draw_Color, Draw_Color, outline, x1, y1, x2, y2);
}

void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, int centreColour, int edgeColour, bool outline)
{
    Ellipse(WithAlpha(centreColour), WithAlpha(edgeColour), outline, x1, y1, x2, y2);
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline)
{
    OrderedRoundRect(x1, y1, x2, y2, radiusX, radiusY, Draw_Color, Draw_Color, outline);
}

void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float radiusX, float radiusY, int centreColour,
                           int edgeColour, bool outline)
{
    OrderedRoundRect(x1, y1, x2, y2, radiusX, radiusY, WithAlpha(centreColour), WithAlpha(edgeColour), outline);
}

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size)
{
    const float lx = x2 - x1;
    const float ly = y2 - y1;
    const float length = std::sqrt(lx * lx + ly * ly);
    if (length == 0.0f) return;
    GR_Draw_Line(x1, y1, x2, y2);
    const float head = std::min(size, length);
    const float dx = lx * head / length;
    const float dy = ly * head / length;
    PrimVertex* v = Alloc24(PT_TRIANGLELIST, 3);
    v[0] = V24(Fixed(x2 - dx - dy / 3.0f, y2 - dy + dx / 3.0f), Draw_Color);
    v[1] = V24(Fixed(x2, y2), Draw_Color);
    v[2] = V24(Fixed(x2 - dx + dy / 3.0f, y2 - dy - dx / 3.0f), Draw_Color);
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up)
{
    const uint32_t light = WithAlpha(up ? 0xFFFFFF : 0x808080);
    const uint32_t dark = WithAlpha(up ? 0x808080 : 0xFFFFFF);
    PrimVertex* v = Alloc24(PT_TRIANGLELIST, 3);
    v[0] = V24(Fixed(x1, y1), light), v[1] = V24(Fixed(x2, y1), light), v[2] = V24(Fixed(x1, y2), light);
    v = Alloc24(PT_TRIANGLELIST, 3);
    v[0] = V24(Fixed(x1, y2), dark), v[1] = V24(Fixed(x2, y1), dark), v[2] = V24(Fixed(x2, y2), dark);
    SolidRectangle(x1 + 2.0f, y1 + 2.0f, x2 - 2.0f, y2 - 2.0f, Draw_Color, false);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, int backColour, int minColour,
                       int midColour, int maxColour, int direction, bool showBack, bool showBorder)
{
    if (showBack) {
        SolidRectangle(x1, y1, x2, y2, WithAlpha(backColour), false);
        if (showBorder) SolidRectangle(x1, y1, x2, y2, WithAlpha(0), true);
    }
    amount = std::clamp(amount, 0.0f, 100.0f);
    if (amount == 0.0f) return;
    const float ow = amount / 100.0f * (x2 - x1);
    const float oh = amount / 100.0f * (y2 - y1);
    switch (direction) {
    case 1: x1 = x2 - ow; break;
    case 2: y2 = y1 + oh; break;
    case 3: y1 = y2 - oh; break;
    default: x2 = x1 + ow; break;
    }
    SolidRectangle(x1, y1, x2, y2, WithAlpha(int(HealthbarColour(amount, minColour, midColour, maxColour))), false);
    if (showBorder) SolidRectangle(x1, y1, x2, y2, WithAlpha(0), true);
}

void GR_Draw_Primitive_Begin(int type, int64_t texture)
{
    g_NumPrims = 0;
    g_PrimType = type;
    g_pPrimTPE = nullptr;
    g_PrimTexture = -1;
    if (texture == -1) return;
    if (texture >= 0 && texture <= 16384 && GR_Texture_Exists(int(texture), true, false, false, false)) {
        g_PrimTexture = int(texture);
        return;
    }
    const ZubTPageEntry* entry = (texture < -1 || texture > 16384) ? TPageEntry_FromValue(texture) : nullptr;
    const RTexture* page = entry ? GR_Texture_Get_NoLoad(entry->texture) : nullptr;
    if (!page) {
        ZubError("Illegal texture supplied.");
        return;
    }
    g_pPrimTPE = entry;
    g_PrimTexture = entry->texture;
    g_PrimTexturewidth = page->textureWidth;
    g_PrimTextureheight = page->textureHeight;
}

void GR_Draw_Vertex(float x, float y)
{
    AddPrimVertex(x, y, 0.0f, 0.0f, Draw_Color);
}

void GR_Draw_Vertex_Color(float x, float y, int colour, float alpha)
{
    AddPrimVertex(x, y, 0.0f, 0.0f, VertexColour(colour, alpha));
}

void GR_Draw_Vertex_Texture(float x, float y, float u, float v)
{
    AddPrimTexturedVertex(x, y, u, v, Draw_Color);
}

void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, int colour, float alpha)
{
    AddPrimTexturedVertex(x, y, u, v, VertexColour(colour, alpha));
}

void GR_Draw_Primitive_End()
{
    if (g_PrimType < PT_POINTLIST || g_PrimType > PT_TRIANGLEFAN) return;
    if (PrimitiveCount(g_PrimType, g_NumPrims) <= 0) return;
    Texture* texture = g_PrimTexture == -1 ? nullptr : GR_Texture_Get(g_PrimTexture);
    void* out = Graphics::AllocVerts(g_PrimType, texture, 24, g_NumPrims);
    memcpy(out, prim_v, sizeof(PrimVertex) * size_t(g_NumPrims));
}

void GR_Draw_Clear(uint32_t colour)
{
    Graphics::Flush();
    Graphics::Clear(colour, 1.0f, 0, 7);
}

void GR_Draw_Clear_Alpha(int colour, float alpha)
{
    GR_Draw_Clear(uint32_t(colour) | uint32_t(ConvertAlpha(alpha)) << 24);
}

void GR_Draw_Clear_Depth(float depth)
{
    Graphics::Flush();
    Graphics::Clear(0, depth, 0, 2);
}

void GR_Draw_Clear_Stencil(int stencil)
{
    Graphics::Flush();
    Graphics::Clear(0, 0.0f, stencil, 4);
}

void GR_Draw_Clear_Ext(bool clearColour, uint32_t colour, bool clearDepth, float depth, bool clearStencil,
                       int stencil)
{
    Graphics::Flush();
    Graphics::Clear(colour, depth, stencil, (clearColour ? 1 : 0) + (clearDepth ? 2 : 0) + (clearStencil ? 4 : 0));
}
