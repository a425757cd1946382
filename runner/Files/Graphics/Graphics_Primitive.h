// The draw colour and alpha, the simple shapes and the immediate primitive
// builder. Every shape writes straight into the vertex batch with the solid
// white texture.
#pragma once

#include <cstdint>

struct ZubTPageEntry;

extern int Draw_Alpha;  // 0..255
// Depth given to every vertex written here.
extern float GR_Depth;
// 0 while drawing into a texture, -1 while drawing to the window.
extern float g_GLCoordFixScaleY;
extern int g_circle_steps;

// The builder's own vertices.
constexpr int MAX_PRIM_VERTICES = 1001;
extern int g_NumPrims;
extern int g_PrimType;
extern int g_PrimTexture;
extern const ZubTPageEntry* g_pPrimTPE;

struct PrimVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
extern PrimVertex prim_v[MAX_PRIM_VERTICES];

void INITIALIZE_Graphics_Draw();

// Colour state.
void ZubKez_draw_set_colour(int colour);
void ZubKez_draw_set_alpha(float alpha);
void GR_Draw_Set_Color4(int a, int b, int c, float alpha);
uint32_t GR_Draw_Get_Color();
uint32_t GR_Draw_Get_D3DColor();
float GR_Draw_Get_Alpha();
uint32_t GR_Draw_Create_Color(int r, int g, int b);

// Shapes; colours are engine colours 0xBBGGRR and take the current alpha.
void ZubKez_draw_point(float x, float y);
void ZubKez_draw_point_ext(float x, float y, int colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, int colour1, int colour2);
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float width);
void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float width, int colour1, int colour2);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, int colour1, int colour2,
                          int colour3, bool outline);
void ZubKez_draw_rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, int colour1, int colour2, int colour3, int colour4,
                           bool outline);
void GR_Draw_Circle_Precision(int steps);
int GR_Draw_Get_Circle_Precision();
void GR_Draw_Circle(float x, float y, float radius, bool outline);
void GR_Draw_Circle_Ext(float x, float y, float radius, int centreColour, int edgeColour, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, int centreColour, int edgeColour, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline);
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float radiusX, float radiusY, int centreColour,
                           int edgeColour, bool outline);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, int backColour, int minColour,
                       int midColour, int maxColour, int direction, bool showBack, bool showBorder);

// Primitive builder. Begin raises "Illegal texture supplied." for a texture
// value that is neither -1, a texture id nor a texture page entry.
void GR_Draw_Primitive_Begin(int type, int64_t texture);
void GR_Draw_Vertex(float x, float y);
void GR_Draw_Vertex_Color(float x, float y, int colour, float alpha);
void GR_Draw_Vertex_Texture(float x, float y, float u, float v);
void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, int colour, float alpha);
void GR_Draw_Primitive_End();

// Clears; each draws the open batch first.
void GR_Draw_Clear(uint32_t colour);
void GR_Draw_Clear_Alpha(int colour, float alpha);
void GR_Draw_Clear_Depth(float depth);
void GR_Draw_Clear_Stencil(int stencil);
void GR_Draw_Clear_Ext(bool clearColour, uint32_t colour, bool clearDepth, float depth, bool clearStencil,
                       int stencil);
