// A monospaced font of fixed advances that records the lines drawn.
#pragma once

#include <string>
#include <vector>

#include "Files/Graphics/Graphics_Text.h"

struct DrawnLine {
    std::string text;
    float x;
    float y;
    bool shadowPass;
};

class FakeFont : public TextFont {
public:
    int advance = 10;
    int height = 20;
    bool shadow = false;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    std::vector<DrawnLine> drawn;

    int GetShift(int) const override { return advance; }
    int GetShiftWithKerning(int, int) const override { return advance; }
    int TextWidth(const uint32_t* text, float spacing) const override
    {
        return int(TextWidthN(text, 1 << 30, spacing));
    }
    float TextWidthN(const uint32_t* text, int n, float spacing) const override
    {
        float w = 0.0f;
        for (int i = 0; i < n && text[i] != 0; ++i) w += float(advance) + (i + 1 < n && text[i + 1] ? spacing : 0.0f);
        return w;
    }
    int TextHeight() const override { return height; }
    int LineHeight() const override { return height; }
    float ScaleX() const override { return 1.0f; }
    float ScaleY() const override { return 1.0f; }
    bool SDFEnabled() const override { return shadow; }
    bool DropShadow(float& x, float& y) const override
    {
        x = shadowX;
        y = shadowY;
        return shadow;
    }
    void StartSDF(bool shadowPass) override { m_shadowPass = shadowPass; }
    void EndSDF() override { m_shadowPass = false; }

    void DrawString(float x, float y, const uint32_t* text, uint32_t, float) override { Record(x, y, text); }
    void DrawStringColor(float x, float y, const uint32_t* text, uint32_t, uint32_t, uint32_t, uint32_t,
                         float) override
    {
        Record(x, y, text);
    }
    void DrawStringTransformed(float x, float y, const uint32_t* text, float, float, float, uint32_t, float) override
    {
        Record(x, y, text);
    }
    void DrawStringTransformedColor(float x, float y, const uint32_t* text, float, float, float, uint32_t, uint32_t,
                                    uint32_t, uint32_t, float) override
    {
        Record(x, y, text);
    }
    void DrawStringIDEstyle(float x, float y, const uint32_t* text, uint32_t, float, float, float, bool) override
    {
        Record(x, y, text);
    }

private:
    void Record(float x, float y, const uint32_t* text)
    {
        std::string s;
        for (; *text != 0; ++text) s += char(*text);
        drawn.push_back({s, x, y, m_shadowPass});
    }

    bool m_shadowPass = false;
};

inline std::string LineText(const TStringList& lines, int i)
{
    std::string s;
    for (const uint32_t* p = lines.Line(i); *p != 0; ++p) s += char(*p);
    return s;
}

inline std::vector<std::string> AllLines(const TStringList& lines)
{
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(LineText(lines, i));
    return out;
}
