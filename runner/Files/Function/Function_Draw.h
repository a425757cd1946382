// The drawing built-ins for the draw colour, the simple shapes, the
// primitive builder and the clears.
#pragma once

struct CInstance;
struct RValue;


// The built-ins themselves, for the registration tables.
void F_DrawSetColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawGetColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSetAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawGetAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawClearAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawClearDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawClearStencil(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawClearExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawPoint(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawPointColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawLine(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawLineColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawLineWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawLineWidthColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawRectangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawRectangleColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawRoundrect(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawRoundrectExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawRoundrectColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawRoundrectColourExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawTriangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawTriangleColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawCircle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawCircleColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawEllipse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawEllipseColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawArrow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawButton(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawHealthbar(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSetCirclePrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawGetCirclePrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawPrimitiveBegin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawPrimitiveBeginTexture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawPrimitiveEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawVertex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawVertexColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawVertexTexture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawVertexTextureColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawPath(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
