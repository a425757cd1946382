#include "Files/Graphics/Graphics_Text.h"

#include <cmath>

#include "Files/Graphics/Graphics_Primitive.h"
#include "Platform/Console.h"

namespace Graphics_Text {
int fontid = -1;
int halign = 0;
int valign = 0;
TextFont* thefont = nullptr;
TextFont* (*pFontLookup)(int font) = nullptr;
TextFont* deffont = nullptr;
TextFont* (*pMakeDefaultFont)() = nullptr;
}  // namespace Graphics_Text

using namespace Graphics_Text;

bool TextFont::DropShadow(float&, float&) const { return false; }

void TStringList::Clear()
{
    nodes.clear();
    buffer.clear();
}

namespace {

constexpr uint32_t CR = 13;
constexpr uint32_t LF = 10;
constexpr int NO_WRAP = 10000000;

bool IsBreak(uint32_t c) { return c == CR || c == LF; }

int Utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

void AddLine(TStringList* lines, uint32_t start)
{
    TStringNode node;
    node.start = start;
    lines->nodes.push_back(node);
}

void SplitOnBreaks(TStringList* lines, uint32_t n)
{
    uint32_t* r = lines->buffer.data();
    uint32_t i = 0;
    uint32_t c = 0;
    while (c < n) {
        const uint32_t ch = r[c];
        if (!IsBreak(ch)) {
            ++c;
            continue;
        }
        r[c] = 0;
        AddLine(lines, i);
        const bool pair = c + 1 < n && IsBreak(r[c + 1]) && r[c + 1] != ch;
        if (pair) r[c + 1] = 0;
        c += pair ? 2 : 1;
        i = c;
    }
    if (i < n) AddLine(lines, i);
}

// Greedy wrap by advances; leading spaces stay and count, trailing ones go.
class Wrapper {
public:
    Wrapper(TStringList* lines, const TextFont& font, int width, const char* text)
        : m_lines(lines), m_font(font), m_width(width), m_text(text), m_r(lines->buffer.data()),
          m_n(uint32_t(lines->buffer.size() - 1))
    {
    }

    void Run()
    {
        while (m_i < m_n)
            if (!Step()) return;
    }

private:
    bool Step()
    {
        int d = LeadingSpaces();
        int previous = m_c > m_i ? int(m_r[m_c - 1]) : -1;
        while (m_c < m_n && d < m_width && !IsBreak(m_r[m_c])) {
            d += m_font.GetShiftWithKerning(previous, int(m_r[m_c]));
            previous = int(m_r[m_c]);
            ++m_c;
        }
        if (SkipSecondOfPair()) return true;
        m_lastBreak = 0;
        const uint32_t e = d > m_width ? m_c - 1 : m_c;
        if (e < m_n && IsBreak(m_r[e])) {
            m_lastBreak = m_r[e];
            m_r[e] = 0;
            AddLine(m_lines, m_i);
            m_i = m_c = e + 1;
            return true;
        }
        if (e == m_i) {
            dbg_csol.Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", m_text, m_width, "");
            return false;
        }
        EndLineAt(ChooseBreak(e));
        return true;
    }

    int LeadingSpaces()
    {
        if (m_width == 0 || m_r[m_c] != ' ') return 0;
        int d = m_font.GetShiftWithKerning(-1, ' ');
        ++m_c;
        while (m_c < m_n && m_r[m_c] == ' ' && d < m_width) {
            d += m_font.GetShiftWithKerning(' ', ' ');
            ++m_c;
        }
        return d;
    }

    bool SkipSecondOfPair()
    {
        if (m_c != m_i || m_c >= m_n || m_lastBreak == 0 || !IsBreak(m_r[m_c]) || m_r[m_c] == m_lastBreak)
            return false;
        m_lastBreak = 0;
        ++m_i;
        ++m_c;
        return true;
    }

    uint32_t ChooseBreak(uint32_t e) const
    {
        if (e >= m_n) return m_n;
        if (IsBreakableCharacter(m_r[e])) return e;
        for (uint32_t k = e; k > m_i + 1; --k)
            if (IsBreakableCharacter(m_r[k - 1])) return k - 1;
        uint32_t k = e;
        while (!IsBreakableCharacter(m_r[k])) ++k;
        return k;
    }

    void EndLineAt(uint32_t b)
    {
        if (b < m_n && IsBreak(m_r[b])) m_lastBreak = m_r[b];
        uint32_t t = b;
        while (t > m_i && IsBreakableCharacter(m_r[t - 1])) --t;
        m_r[t] = 0;
        m_r[b] = 0;
        AddLine(m_lines, m_i);
        m_i = m_c = b + 1;
    }

    TStringList* m_lines;
    const TextFont& m_font;
    int m_width;
    const char* m_text;
    uint32_t* m_r;
    uint32_t m_n;
    uint32_t m_i = 0;
    uint32_t m_c = 0;
    uint32_t m_lastBreak = 0;
};

TextFont* FontOf(int font) { return pFontLookup != nullptr ? pFontLookup(font) : nullptr; }

int Separation(int separation, int h) { return separation < 0 ? h : separation; }

float DrawAlpha() { return float(Draw_Alpha) / 255.0f; }

// Horizontal offset of a line for the alignment.
int AlignOffset(const TextFont& font, const uint32_t* line)
{
    if (halign == 0) return 0;
    const int w = font.TextWidth(line, 0.0f);
    return halign == 1 ? -(w / 2) : -w;
}

// The shadow pass (moved by the shadow offset) when the font needs one,
// then the normal pass; each inside SDF drawing for SDF fonts.
template <class Pass>
void DrawPasses(TextFont& font, float shadowScaleX, float shadowScaleY, Pass pass)
{
    float dx = 0.0f;
    float dy = 0.0f;
    if (font.DropShadow(dx, dy)) {
        if (font.SDFEnabled()) font.StartSDF(true);
        pass(dx * shadowScaleX, dy * shadowScaleY);
        if (font.SDFEnabled()) font.EndSDF();
    }
    if (font.SDFEnabled()) font.StartSDF(false);
    pass(0.0f, 0.0f);
    if (font.SDFEnabled()) font.EndSDF();
}

template <class Draw>
void DrawBlock(float x, float y, const char* text, int separation, int width, bool colourForm, Draw draw)
{
    SetFont();
    if (thefont == nullptr) return;
    TextFont& font = *thefont;
    TStringList lines;
    Split_TextBlock(text, width, &lines);
    const int h = font.TextHeight();
    const int sep = Separation(separation, h);
    const int count = lines.Count();
    if (colourForm) {
        if (valign == 1) y -= float((sep * count) / 2);
        if (valign == 2) y -= float(sep * count);
    } else {
        if (valign == 1) y -= float(h / 2 + (sep * (count - 1)) / 2);
        if (valign == 2) y -= float(h + sep * (count - 1));
    }
    DrawPasses(font, 1.0f, 1.0f, [&](float ox, float oy) {
        for (int i = 0; i < count; ++i) {
            const uint32_t* line = lines.Line(i);
            if (*line != 0) draw(font, x + ox + float(AlignOffset(font, line)), y + oy + float(sep * i), line);
        }
    });
}

template <class Draw>
void DrawBlockTransformed(float x, float y, const char* text, int separation, int width, float xscale, float yscale,
                          float angle, Draw draw)
{
    SetFont();
    if (thefont == nullptr) return;
    TextFont& font = *thefont;
    TStringList lines;
    Split_TextBlock(text, width, &lines);
    const int count = lines.Count();
    const float step = float(Separation(separation, font.TextHeight())) * yscale;
    const float a = angle * 3.14159265358979f / 180.0f;
    const float rx = std::cos(a), ry = -std::sin(a);
    const float dx = std::sin(a), dy = std::cos(a);
    float back = 0.0f;
    if (valign == 1) back = step * float(count) / 2.0f;
    if (valign == 2) back = step * float(count);
    x -= dx * back;
    y -= dy * back;
    const float sx = xscale * font.ScaleX();
    const float sy = yscale * font.ScaleY();
    DrawPasses(font, sx, sy, [&](float ox, float oy) {
        const float px = x + rx * ox + dx * oy;
        const float py = y + ry * ox + dy * oy;
        for (int i = 0; i < count; ++i) {
            const uint32_t* line = lines.Line(i);
            if (*line == 0) continue;
            const float w = float(font.TextWidth(line, 0.0f)) * xscale;
            const float off = halign == 1 ? -w / 2.0f : (halign == 2 ? -w : 0.0f);
            const float lx = px + dx * step * float(i) + rx * off;
            const float ly = py + dy * step * float(i) + ry * off;
            draw(font, lx, ly, line, sx, sy, angle);
        }
    });
}

}  // namespace

void Text_DecodeUTF8(const char* text, std::vector<uint32_t>& out)
{
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const int len = Utf8Length(*p);
        if (len == 0) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        uint32_t c = len == 1 ? *p : (*p & (0x7Fu >> len));
        int k = 1;
        for (; k < len && (p[k] & 0xC0) == 0x80; ++k) c = (c << 6) | (p[k] & 0x3Fu);
        out.push_back(k == len ? c : 0xFFFD);
        p += k;
    }
    out.push_back(0);
}

bool IsBreakableCharacter(uint32_t c)
{
    if (c == 0 || (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0x1680 || c == 0x180E) return true;
    if ((c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200D)) return true;
    return c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

void Split_TextBlock(const char* text, int width, TStringList* lines)
{
    lines->Clear();
    if (text == nullptr) return;
    Text_DecodeUTF8(text, lines->buffer);
    const auto n = uint32_t(lines->buffer.size() - 1);
    if (n == 0) return;
    if (width < 0 || thefont == nullptr) {
        SplitOnBreaks(lines, n);
        return;
    }
    Wrapper(lines, *thefont, width >= NO_WRAP ? NO_WRAP : width, text).Run();
}

void GR_Text_Set_Font(int font)
{
    fontid = FontOf(font) != nullptr ? font : -1;
    if (fontid == -1) MakeDefaultFont();
}
int GR_Text_Get_Font() { return fontid; }
void GR_Text_Set_HAlign(int a) { halign = (a == 1 || a == 2) ? a : 0; }
void GR_Text_Set_VAlign(int a) { valign = (a == 1 || a == 2) ? a : 0; }
int GR_Text_Get_HAlign() { return halign; }
int GR_Text_Get_VAlign() { return valign; }

void SetFont()
{
    TextFont* font = FontOf(fontid);
    if (font == nullptr) MakeDefaultFont();
    thefont = font != nullptr ? font : deffont;
}

void MakeDefaultFont()
{
    if (deffont == nullptr && pMakeDefaultFont != nullptr) deffont = pMakeDefaultFont();
}

int GR_Text_Width(const char* text, int, int width, float spacing)
{
    SetFont();
    if (thefont == nullptr) return 0;
    TStringList lines;
    Split_TextBlock(text, width, &lines);
    int widest = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const int w = thefont->TextWidth(lines.Line(i), spacing);
        if (w > widest) widest = w;
    }
    return widest;
}

int GR_Text_Height(const char* text, int separation, int width)
{
    SetFont();
    if (thefont == nullptr) return 0;
    TStringList lines;
    Split_TextBlock(text, width, &lines);
    if (lines.Count() == 0) return 0;
    const int h = thefont->TextHeight();
    return Separation(separation, h) * (lines.Count() - 1) + h;
}

void GR_Text_Draw(float x, float y, const char* text, int separation, int width)
{
    const uint32_t colour = GR_Draw_Get_Color();
    const float alpha = DrawAlpha();
    DrawBlock(x, y, text, separation, width, false, [&](TextFont& font, float lx, float ly, const uint32_t* line) {
        font.DrawString(lx, ly, line, colour, alpha);
    });
}

void GR_Text_Draw_Color(float x, float y, const char* text, int separation, int width, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha)
{
    DrawBlock(x, y, text, separation, width, true, [&](TextFont& font, float lx, float ly, const uint32_t* line) {
        font.DrawStringColor(lx, ly, line, c1, c2, c3, c4, alpha);
    });
}

void GR_Text_Draw_Transformed(float x, float y, const char* text, int separation, int width, float xscale,
                              float yscale, float angle)
{
    const uint32_t colour = GR_Draw_Get_Color();
    const float alpha = DrawAlpha();
    DrawBlockTransformed(x, y, text, separation, width, xscale, yscale, angle,
                         [&](TextFont& font, float lx, float ly, const uint32_t* line, float sx, float sy, float a) {
                             font.DrawStringTransformed(lx, ly, line, sx, sy, a, colour, alpha);
                         });
}

void GR_Text_Draw_Transformed_Color(float x, float y, const char* text, int separation, int width, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                    float alpha)
{
    DrawBlockTransformed(x, y, text, separation, width, xscale, yscale, angle,
                         [&](TextFont& font, float lx, float ly, const uint32_t* line, float sx, float sy, float a) {
                             font.DrawStringTransformedColor(lx, ly, line, sx, sy, a, c1, c2, c3, c4, alpha);
                         });
}

void GR_Text_ResetToDefault()
{
    fontid = -1;
    halign = 0;
    valign = 0;
    ZubKez_draw_set_colour(0xFFFFFF);
    Draw_Alpha = 255;
}

void FINALIZE_Graphics_Text()
{
    thefont = nullptr;
    GR_Text_ResetToDefault();
}
