#include "engine/graphics/text.h"

#include <cmath>

#include "engine/assets/font.h"
#include "engine/builtins/utf8.h"
#include "engine/graphics/frame_timer.h"
#include "engine/graphics/neighbours.h"
#include "engine/services/text_services.h"
#include "engine/world/archive.h"

int32_t TextFont = -1;
int32_t TextHAlign = 0;
int32_t TextVAlign = 0;

namespace {

// The one width that means no line wrap (a negative width stands for it); any
// other width wraps, a wider one too.
constexpr double NO_WRAP = 10000000.0;

struct Layout {
    CFontKW* font;
    std::vector<std::u16string> lines;
    double separation;
};

bool PrepareLayout(const char* text, double separation, double width, Layout* out)
{
    out->font = Text_CurrentFont();
    if (!out->font || !text) return false;
    out->lines = Text_SplitLines(text, width, out->font);
    out->separation = separation < 0 ? double(out->font->GetLineHeight()) : separation;
    return true;
}

int32_t AlignOffset(int32_t lineWidth)
{
    return TextHAlign == 1 ? -(lineWidth / 2) : TextHAlign == 2 ? -lineWidth : 0;
}

}  // namespace

void Text_SetFont(int32_t font)
{
    TextFont = Font_IsValid(font) ? font : -1;
}

void Text_SetHAlign(int32_t value) { TextHAlign = value == 1 || value == 2 ? value : 0; }
void Text_SetVAlign(int32_t value) { TextVAlign = value == 1 || value == 2 ? value : 0; }

void Text_ResetState()
{
    TextFont = -1;
    TextHAlign = TextVAlign = 0;
    Draw_SetColour(0);
    Draw_SetAlpha(1.0f);
}

namespace {

CFontKW* defaultFont = nullptr;
BackendTexture* defaultFontTexture = nullptr;
uint32_t defaultFontTableResets = 0;

}  // namespace

CFontKW* Text_DefaultFont()
{
    // Made on first use, and again when the display's textures were reset:
    // after a reset its id names another texture, whose handle may even be
    // the address its own had.
    const bool reset = defaultFontTableResets != Texture_TableResets();
    BackendTexture* handle =
        defaultFont && defaultFont->entry && !reset ? Texture_GetHandle(defaultFont->entry->textureId) : nullptr;
    if (!defaultFont || !handle || handle != defaultFontTexture) {
        if (!defaultFont) defaultFont = new CFontKW();
        if (defaultFont->entry && (reset || handle != defaultFontTexture)) defaultFont->entry->textureId = -1;
        defaultFont->ConstructBuiltIn();
        defaultFontTexture = Texture_GetHandle(defaultFont->entry->textureId);
        defaultFontTableResets = Texture_TableResets();
    }
    return defaultFont;
}

void Text_Shutdown()
{
    delete defaultFont;
    defaultFont = nullptr;
    defaultFontTexture = nullptr;
    Text_ResetState();
}

CFontKW* Text_CurrentFont()
{
    CFontKW* font = Font_FromIndex(TextFont);
    return font ? font : Text_DefaultFont();
}

std::vector<std::u16string> Text_SplitLines(const char* text, double width, const CFontKW* font)
{
    std::vector<std::u16string> lines;
    if (!text) return lines;
    if (width < 0) width = NO_WRAP;
    // On a copy: '#' breaks the line and "\#" is a plain '#', unless the game
    // uses layers. (The dialogs' rule, the header's text-format byte, would
    // leave this game's line breaks drawn as '#'.)
    std::string copy(text);
    const int32_t n = LayersMode ? Utf8_Length(copy.c_str()) : String_RewriteHashToNewline(copy.data());
    // The characters as the engine's UTF-8 reader decodes them, malformed
    // sequences too.
    std::u16string s;
    const char* read = copy.c_str();
    for (int32_t i = 0; i < n; ++i) s.push_back(char16_t(Utf8_ReadChar(&read)));
    size_t len = s.size();
    if (width == NO_WRAP) {
        size_t d = 0;
        while (d < len) {
            size_t i = d;
            while (i < len && s[i] != 13 && s[i] != 10) ++i;
            // A break right after a break of the other kind belongs to it, so a
            // chain of alternating CRs and LFs is one break.
            if (i == d && i > 0 && i < len && s[i - 1] != s[i] && (s[i - 1] == 13 || s[i - 1] == 10)) {
                d = i + 1;
                continue;
            }
            lines.push_back(s.substr(d, i - d));
            d = i + 1;
        }
        return lines;
    }
    size_t d = 0;
    while (d < len) {
        size_t i = d;
        double sum = 0;
        // Spaces that begin a line stay in it but take no room.
        while (i < len && s[i] == u' ') ++i;
        while (i < len && s[i] != 13 && sum < width) {
            sum += font ? font->GlyphAdvance(s[i]) : 0;
            ++i;
        }
        if (sum > width) --i;
        if (i < len && s[i] == 13) {
            lines.push_back(s.substr(d, i - d));
            d = i + 1;
            continue;
        }
        if (i == d) break;
        size_t cut = i;
        if (i < len && s[i] != u' ') {
            size_t k = i;
            while (k > d && s[k] != u' ') --k;
            if (k > d) {
                cut = k;
            } else {
                // The word alone is wider than the width: it is cut there.
                s.insert(s.begin() + ptrdiff_t(i), u' ');
                ++len;
                cut = i;
            }
        }
        size_t end = cut;
        while (end > d && s[end - 1] == u' ') --end;
        if (end > d) lines.push_back(s.substr(d, end - d));
        d = cut + 1;
    }
    return lines;
}

int32_t Text_Width(const char* text, double width)
{
    Layout layout;
    if (!PrepareLayout(text, 0, width, &layout)) return 0;
    int32_t widest = 0;
    for (const std::u16string& line : layout.lines) {
        int32_t w = layout.font->TextWidth(reinterpret_cast<const uint16_t*>(line.c_str()));
        if (w > widest) widest = w;
    }
    return widest;
}

int32_t Text_Height(const char* text, double separation, double width)
{
    Layout layout;
    if (!PrepareLayout(text, separation, width, &layout) || layout.lines.empty()) return 0;
    return int32_t(layout.font->GetLineHeight() + layout.separation * double(layout.lines.size() - 1));
}

void Text_Draw(float x, float y, const char* text, double separation, double width)
{
    FrameTimer_BeginSection(0xFFFF00u, "Text");
    Layout layout;
    if (!PrepareLayout(text, separation, width, &layout)) {
        FrameTimer_EndSection();
        return;
    }
    int32_t total = int32_t(layout.separation * double(layout.lines.size()));
    if (TextVAlign == 1) y -= float(total / 2);
    else if (TextVAlign == 2) y -= float(total);
    for (const std::u16string& line : layout.lines) {
        const auto* t = reinterpret_cast<const uint16_t*>(line.c_str());
        if (!line.empty())
            layout.font->RenderLine(x + float(AlignOffset(layout.font->TextWidth(t))), y, t, Draw_GetColour(),
                                    Draw_GetAlpha());
        y += float(layout.separation);
    }
    FrameTimer_EndSection();
}

namespace {

// Transformed lines, plain (draw colour) or with four corner colours.
void DrawTransformedLines(float x, float y, const char* text, double separation, double width, float xscale,
                          float yscale, float angle, const uint32_t* colours, float alpha)
{
    Layout layout;
    if (!PrepareLayout(text, separation, width, &layout)) return;
    float a = angle * 3.1415927f / 180.0f, s = std::sin(a), c = std::cos(a);
    float stepX = s * yscale * float(layout.separation), stepY = c * yscale * float(layout.separation);
    float lines = float(layout.lines.size());
    if (TextVAlign == 1) {
        x -= lines * stepX * 0.5f;
        y -= lines * stepY * 0.5f;
    } else if (TextVAlign == 2) {
        x -= lines * stepX;
        y -= lines * stepY;
    }
    for (const std::u16string& line : layout.lines) {
        const auto* t = reinterpret_cast<const uint16_t*>(line.c_str());
        float w = float(layout.font->TextWidth(t));
        float offset = TextHAlign == 1 ? -(w * xscale * 0.5f) : TextHAlign == 2 ? -(w * xscale) : 0.0f;
        if (!line.empty()) {
            if (colours)
                layout.font->RenderLineColouredTransformed(x + offset * c, y - offset * s, t, xscale, yscale, angle,
                                                           colours[0], colours[1], colours[2], colours[3], alpha);
            else
                layout.font->RenderLineTransformed(x + offset * c, y - offset * s, t, xscale, yscale, angle,
                                                   Draw_GetColour(), Draw_GetAlpha());
        }
        x += stepX;
        y += stepY;
    }
}

}  // namespace

void Text_DrawTransformed(float x, float y, const char* text, double separation, double width, float xscale,
                          float yscale, float angle)
{
    FrameTimer_BeginSection(0xFFFF00u, "Text");
    DrawTransformedLines(x, y, text, separation, width, xscale, yscale, angle, nullptr, 1.0f);
    FrameTimer_EndSection();
}

void Text_DrawTransformedColour(float x, float y, const char* text, double separation, double width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha)
{
    const uint32_t colours[4] = {c1, c2, c3, c4};
    DrawTransformedLines(x, y, text, separation, width, xscale, yscale, angle, colours, alpha);
}

void Text_DrawColour(float x, float y, const char* text, double separation, double width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha)
{
    Layout layout;
    if (!PrepareLayout(text, separation, width, &layout)) return;
    int32_t total = int32_t(layout.separation * double(layout.lines.size()));
    if (TextVAlign == 1) y -= float(total / 2);
    else if (TextVAlign == 2) y -= float(total);
    for (const std::u16string& line : layout.lines) {
        const auto* t = reinterpret_cast<const uint16_t*>(line.c_str());
        if (!line.empty())
            layout.font->RenderLineColoured(x + float(AlignOffset(layout.font->TextWidth(t))), y, t, c1, c2, c3, c4,
                                            alpha);
        y += float(layout.separation);
    }
}
