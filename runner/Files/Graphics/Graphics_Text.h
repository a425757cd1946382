// Text state of the drawing built-ins: the current font, the alignment,
// splitting UTF-8 text into lines and drawing or measuring the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The glyph metrics and line drawing the layout needs from a font.
class TextFont {
public:
    virtual ~TextFont() = default;

    // Unscaled advance of a character; 0 without a glyph.
    virtual int GetShift(int ch) const = 0;
    // Unscaled advance plus the kerning after `previous`.
    virtual int GetShiftWithKerning(int previous, int ch) const = 0;
    // Integer width of a zero-terminated line.
    virtual int TextWidth(const uint32_t* text, float spacing) const = 0;
    // Width of at most `n` characters, not truncated.
    virtual float TextWidthN(const uint32_t* text, int n, float spacing) const = 0;
    virtual int TextHeight() const = 0;
    virtual int LineHeight() const = 0;
    virtual float ScaleX() const = 0;
    virtual float ScaleY() const = 0;

    // Signed-distance-field drawing and its drop shadow.
    virtual bool SDFEnabled() const { return false; }
    // True with the offset when a separate shadow pass is needed.
    virtual bool DropShadow(float& offsetX, float& offsetY) const;
    virtual void StartSDF(bool /*shadowPass*/) {}
    virtual void EndSDF() {}

    // One line each; alpha 0..1.
    virtual void DrawString(float x, float y, const uint32_t* text, uint32_t colour, float alpha) = 0;
    virtual void DrawStringColor(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                 uint32_t c4, float alpha) = 0;
    virtual void DrawStringTransformed(float x, float y, const uint32_t* text, float xscale, float yscale,
                                       float angle, uint32_t colour, float alpha) = 0;
    virtual void DrawStringTransformedColor(float x, float y, const uint32_t* text, float xscale, float yscale,
                                            float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                            float alpha) = 0;
    virtual void DrawStringIDEstyle(float x, float y, const uint32_t* text, uint32_t colour, float alpha,
                                    float charSpacing, float wordSpacing, bool lineOffset) = 0;
};

// One line of a split text. `start` indexes the list's code-point buffer,
// where the line runs to a 0.
struct TStringNode {
    uint32_t start = 0;
    float x = 0.0f;
    float y = 0.0f;
    float wordSpacing = 0.0f;
    float width = 0.0f;
    bool lastInParagraph = false;
    int words = 0;
};

struct TStringList {
    std::vector<TStringNode> nodes;
    std::vector<uint32_t> buffer;

    void Clear();
    int Count() const { return int(nodes.size()); }
    const uint32_t* Line(int i) const { return buffer.data() + nodes[size_t(i)].start; }
    uint32_t* Line(int i) { return buffer.data() + nodes[size_t(i)].start; }
};

namespace Graphics_Text {
extern int fontid;
extern int halign;
extern int valign;
// The font of the current call; null when no font is available.
extern TextFont* thefont;
// Font of a font index; null when it does not exist. Set by the font table.
extern TextFont* (*pFontLookup)(int font);
// The built-in font, made on first need by pMakeDefaultFont when set.
extern TextFont* deffont;
extern TextFont* (*pMakeDefaultFont)();
}  // namespace Graphics_Text

// Decodes UTF-8 into code points with a terminating 0; bad bytes become
// U+FFFD.
void Text_DecodeUTF8(const char* text, std::vector<uint32_t>& out);

bool IsBreakableCharacter(uint32_t c);
void Split_TextBlock(const char* text, int width, TStringList* lines);

void GR_Text_Set_Font(int font);
int GR_Text_Get_Font();
void GR_Text_Set_HAlign(int a);
void GR_Text_Set_VAlign(int a);
int GR_Text_Get_HAlign();
int GR_Text_Get_VAlign();
void SetFont();
void MakeDefaultFont();

int GR_Text_Width(const char* text, int separation, int width, float spacing);
int GR_Text_Height(const char* text, int separation, int width);
void GR_Text_Draw(float x, float y, const char* text, int separation, int width);
void GR_Text_Draw_Transformed(float x, float y, const char* text, int separation, int width, float xscale,
                              float yscale, float angle);
void GR_Text_Draw_Color(float x, float y, const char* text, int separation, int width, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha);
void GR_Text_Draw_Transformed_Color(float x, float y, const char* text, int separation, int width, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                    float alpha);
void GR_Text_ResetToDefault();
void FINALIZE_Graphics_Text();
