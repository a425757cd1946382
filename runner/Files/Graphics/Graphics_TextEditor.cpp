#include "Files/Graphics/Graphics_TextEditor.h"

#include <algorithm>

#include "Files/Graphics/Graphics_Primitive.h"

namespace {

constexpr uint32_t CR = 13;
constexpr uint32_t LF = 10;
constexpr int UNBOUNDED = 0x7FFFFFFF;

struct Spacing {
    float chars;
    float lines;
    float paragraphs;
};

// Cuts the code points at CR and LF (a CR LF or LF CR pair is one break);
// the text after the last break is a paragraph only when not empty.
std::vector<std::vector<uint32_t>> Paragraphs(const std::vector<uint32_t>& text)
{
    std::vector<std::vector<uint32_t>> out;
    std::vector<uint32_t> current;
    const size_t n = text.size() - 1;
    for (size_t c = 0; c < n; ++c) {
        const uint32_t ch = text[c];
        if (ch != CR && ch != LF) {
            current.push_back(ch);
            continue;
        }
        out.push_back(current);
        current.clear();
        if (c + 1 < n && (text[c + 1] == CR || text[c + 1] == LF) && text[c + 1] != ch) ++c;
    }
    if (!current.empty()) out.push_back(current);
    for (auto& paragraph : out) paragraph.push_back(0);
    return out;
}

class Layout {
public:
    Layout(TStringList* lines, const TextFont& font, int width, int breakMode, Spacing spacing)
        : m_lines(lines), m_font(font), m_width(float(width)), m_breakMode(breakMode), m_spacing(spacing),
          m_e(float(font.LineHeight())), m_space(float(font.GetShift(32)) * font.ScaleX())
    {
    }

    void Unwrapped(const std::vector<std::vector<uint32_t>>& paragraphs)
    {
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            const auto& text = paragraphs[p];
            TStringNode& node = AddNode(text.data(), text.size() - 1);
            node.width = float(m_font.TextWidth(text.data(), m_spacing.chars));
            node.lastInParagraph = p + 1 == paragraphs.size();
            Note(node.width);
            m_height += m_e + m_spacing.lines;
        }
        m_height += m_spacing.paragraphs;
    }

    void Wrapped(const std::vector<uint32_t>& text)
    {
        const size_t n = text.size() - 1;
        size_t pos = SkipSpaces(text, 0);
        const size_t firstNode = m_lines->nodes.size();
        if (pos == n) {
            m_height += m_e + m_spacing.lines + m_spacing.paragraphs;
            return;
        }
        while (pos < n) {
            size_t end = pos;
            while (end < n && text[end] != ' ') ++end;
            Word(text.data() + pos, end - pos);
            pos = SkipSpaces(text, end);
        }
        if (m_words > 0) {
            const float w = m_font.TextWidthN(m_current.data(), int(m_current.size()), m_spacing.chars);
            CloseLine(w);
            m_lines->nodes.back().lastInParagraph = true;
            m_height += m_spacing.paragraphs;
            return;
        }
        if (m_lines->nodes.size() > firstNode) m_lines->nodes.back().lastInParagraph = true;
        m_height += m_spacing.paragraphs;
    }

    float Height() const { return m_height; }
    float Widest() const { return m_widest; }

private:
    static size_t SkipSpaces(const std::vector<uint32_t>& text, size_t pos)
    {
        while (pos < text.size() - 1 && text[pos] == ' ') ++pos;
        return pos;
    }

    void Word(const uint32_t* word, size_t length)
    {
        float o = m_font.TextWidthN(word, int(length), m_spacing.chars);
        const float with = m_lineWidth + o + (m_words > 0 ? m_space : 0.0f);
        if (with <= m_width) {
            Join(word, length, o);
            return;
        }
        if (m_words > 0) CloseLine(m_lineWidth);
        if (m_breakMode == 1 && o > m_width) {
            while (o > m_width) {
                const size_t taken = Fitting(word, length);
                Join(word, taken, PieceWidth(word, taken));
                CloseLine(m_lineWidth);
                word += taken;
                length -= taken;
                o = m_font.TextWidthN(word, int(length), m_spacing.chars);
            }
            if (length > 0) Join(word, length, o);
            return;
        }
        Join(word, length, o);
        if (o > m_width) CloseLine(o);
    }

    // Characters of a word that fit a line, at least one.
    size_t Fitting(const uint32_t* word, size_t length) const
    {
        size_t k = 0;
        while (k < length && PieceWidth(word, k + 1) <= m_width) ++k;
        return std::max<size_t>(k, 1);
    }

    float PieceWidth(const uint32_t* word, size_t count) const
    {
        float total = 0.0f;
        int previous = -1;
        for (size_t i = 0; i < count; ++i) {
            total += float(m_font.GetShiftWithKerning(previous, int(word[i]))) * m_font.ScaleX() + m_spacing.chars;
            previous = int(word[i]);
        }
        return total;
    }

    void Join(const uint32_t* word, size_t length, float o)
    {
        if (m_words > 0) {
            m_lineWidth += m_space + m_spacing.chars;
            m_current.push_back(' ');
        }
        m_lineWidth += o;
        m_current.insert(m_current.end(), word, word + length);
        ++m_words;
    }

    void CloseLine(float width)
    {
        TStringNode& node = AddNode(m_current.data(), m_current.size());
        node.width = width;
        node.words = m_words;
        Note(width);
        m_height += m_e + m_spacing.lines;
        m_current.clear();
        m_words = 0;
        m_lineWidth = 0.0f;
    }

    TStringNode& AddNode(const uint32_t* text, size_t length)
    {
        TStringNode node;
        node.start = uint32_t(m_lines->buffer.size());
        node.y = m_height;
        m_lines->buffer.insert(m_lines->buffer.end(), text, text + length);
        m_lines->buffer.push_back(0);
        m_lines->nodes.push_back(node);
        return m_lines->nodes.back();
    }

    void Note(float width) { m_widest = std::max(m_widest, width); }

    TStringList* m_lines;
    const TextFont& m_font;
    float m_width;
    int m_breakMode;
    Spacing m_spacing;
    float m_e;
    float m_space;
    float m_height = 0.0f;
    float m_widest = 0.0f;
    std::vector<uint32_t> m_current;
    int m_words = 0;
    float m_lineWidth = 0.0f;
};

void AlignVertically(TStringList* lines, int vertical, float freeHeight)
{
    if (vertical != 1 && vertical != 2) return;
    const float shift = vertical == 2 ? freeHeight : freeHeight / 2.0f;
    for (auto& node : lines->nodes) node.y += shift;
}

void AlignHorizontally(TStringList* lines, int horizontal, float lineWidth)
{
    for (auto& node : lines->nodes) {
        const float free = lineWidth - node.width;
        if (horizontal == 1) node.x = free / 2.0f;
        if (horizontal == 2) node.x = free;
        if (horizontal == 3 && !node.lastInParagraph && node.words >= 2)
            node.wordSpacing = free / float(node.words - 1);
    }
}

void SelectFontForMeasure(int font)
{
    const bool exists = Graphics_Text::pFontLookup != nullptr && Graphics_Text::pFontLookup(font) != nullptr;
    Graphics_Text::fontid = exists ? font : -1;
    SetFont();
}

void RestoreFont(int previous)
{
    const bool exists = Graphics_Text::pFontLookup != nullptr && Graphics_Text::pFontLookup(previous) != nullptr;
    Graphics_Text::fontid = exists ? previous : -1;
}

}  // namespace

void Split_TextBlock_IDEstyle(const char* text, TStringList* lines, int wrapWidth, int boxHeight, int alignment,
                              bool wrap, int breakMode, float charSpacing, float lineSpacing, float paragraphSpacing,
                              float* outWidth, float* outHeight)
{
    lines->Clear();
    float width = 0.0f;
    float height = 0.0f;
    if (text != nullptr && Graphics_Text::thefont != nullptr) {
        std::vector<uint32_t> decoded;
        Text_DecodeUTF8(text, decoded);
        const auto paragraphs = Paragraphs(decoded);
        if (!paragraphs.empty()) {
            const Spacing spacing{charSpacing, lineSpacing, paragraphSpacing};
            Layout layout(lines, *Graphics_Text::thefont, wrapWidth, breakMode, spacing);
            if (wrap)
                for (const auto& paragraph : paragraphs) layout.Wrapped(paragraph);
            else
                layout.Unwrapped(paragraphs);
            width = layout.Widest();
            height = layout.Height() - lineSpacing - paragraphSpacing;
            if (wrap) AlignVertically(lines, (alignment >> 8) & 0xFF, float(boxHeight) - height);
            AlignHorizontally(lines, alignment & 0xFF, wrap ? float(wrapWidth) : width);
        }
    }
    if (outWidth != nullptr) *outWidth = width;
    if (outHeight != nullptr) *outHeight = height;
}

void GR_Text_Measure_IDEStyle(const char* text, int font, float charSpacing, float lineSpacing,
                              float paragraphSpacing, float* outWidth, float* outHeight)
{
    const int previous = Graphics_Text::fontid;
    SelectFontForMeasure(font);
    TStringList lines;
    Split_TextBlock_IDEstyle(text, &lines, UNBOUNDED, UNBOUNDED, 0, false, 0, charSpacing, lineSpacing,
                             paragraphSpacing, outWidth, outHeight);
    RestoreFont(previous);
}

void GR_Text_Measure_IDEStyleW(const char* text, int font, int wrapWidth, bool wrap, int breakMode, float charSpacing,
                               float lineSpacing, float paragraphSpacing, float* outWidth, float* outHeight)
{
    const int previous = Graphics_Text::fontid;
    SelectFontForMeasure(font);
    TStringList lines;
    Split_TextBlock_IDEstyle(text, &lines, wrapWidth, UNBOUNDED, 0, wrap, breakMode, charSpacing, lineSpacing,
                             paragraphSpacing, outWidth, outHeight);
    RestoreFont(previous);
}

void GR_StringList_Draw_IDEstyle(float x, float y, TStringList* lines, float charSpacing, bool lineOffset)
{
    TextFont* font = Graphics_Text::thefont;
    if (lines == nullptr || font == nullptr) return;
    const uint32_t colour = GR_Draw_Get_Color();
    const float alpha = float(Draw_Alpha) / 255.0f;
    auto pass = [&](float ox, float oy) {
        for (int i = 0; i < lines->Count(); ++i) {
            const TStringNode& node = lines->nodes[size_t(i)];
            const uint32_t* line = lines->Line(i);
            if (*line == 0) continue;
            font->DrawStringIDEstyle(x + node.x + ox, y + node.y + oy, line, colour, alpha, charSpacing,
                                     node.wordSpacing, lineOffset);
        }
    };
    float dx = 0.0f;
    float dy = 0.0f;
    if (font->DropShadow(dx, dy)) {
        if (font->SDFEnabled()) font->StartSDF(true);
        pass(dx, dy);
        if (font->SDFEnabled()) font->EndSDF();
    }
    if (font->SDFEnabled()) font->StartSDF(false);
    pass(0.0f, 0.0f);
    if (font->SDFEnabled()) font->EndSDF();
}
