#include "tools/lib/content_pictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

// ---- PictureCanvas --------------------------------------------------------------

namespace {

// Coverage of a pixel by a shape: the share of its 4 x 4 sample points inside.
template <typename Inside>
void Cover(PictureCanvas& canvas, double x0, double y0, double x1, double y1, uint32_t rgb, double alpha,
           const Inside& inside)
{
    const int32_t left = std::max(0, int32_t(std::floor(x0))), top = std::max(0, int32_t(std::floor(y0)));
    const int32_t right = std::min(canvas.Width() - 1, int32_t(std::ceil(x1))),
                  bottom = std::min(canvas.Height() - 1, int32_t(std::ceil(y1)));
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
            if (hits) canvas.Blend(x, y, rgb, alpha * hits / 16.0);
        }
}

}  // namespace

PictureCanvas::PictureCanvas(int32_t width, int32_t height, uint32_t argb)
{
    image.width = std::max(1, width);
    image.height = std::max(1, height);
    image.pixels.assign(size_t(image.width) * size_t(image.height), argb);
}

void PictureCanvas::Blend(int32_t x, int32_t y, uint32_t rgb, double alpha)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || alpha <= 0) return;
    alpha = std::min(alpha, 1.0);
    uint32_t& p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
    const double below = (p >> 24) / 255.0;
    const double out = alpha + below * (1.0 - alpha);
    uint32_t result = uint32_t(std::lround(out * 255.0)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const double top = (rgb >> shift) & 0xFF, under = (p >> shift) & 0xFF;
        const double c = out > 0 ? (top * alpha + under * below * (1.0 - alpha)) / out : 0;
        result |= uint32_t(std::lround(std::clamp(c, 0.0, 255.0))) << shift;
    }
    p = result;
}

void PictureCanvas::Rect(double x0, double y0, double x1, double y1, uint32_t rgb, double alpha)
{
    Cover(*this, x0, y0, x1, y1, rgb, alpha,
          [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
}

void PictureCanvas::RoundRect(double x0, double y0, double x1, double y1, double radius, uint32_t rgb, double alpha)
{
    Cover(*this, x0, y0, x1, y1, rgb, alpha, [&](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        const double cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    });
}

void PictureCanvas::Ellipse(double cx, double cy, double rx, double ry, uint32_t rgb, double alpha)
{
    Cover(*this, cx - rx, cy - ry, cx + rx, cy + ry, rgb, alpha, [&](double x, double y) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

void PictureCanvas::Ring(double cx, double cy, double r, double thickness, uint32_t rgb, double alpha)
{
    const double inner = std::max(0.0, r - thickness);
    Cover(*this, cx - r, cy - r, cx + r, cy + r, rgb, alpha, [&](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= r * r && d >= inner * inner;
    });
}

void PictureCanvas::Polygon(const std::vector<std::pair<double, double>>& points, uint32_t rgb, double alpha)
{
    if (points.size() < 3) return;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& [x, y] : points) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Cover(*this, x0, y0, x1, y1, rgb, alpha, [&](double px, double py) {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const double xi = points[i].first, yi = points[i].second, xj = points[j].first, yj = points[j].second;
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    });
}

void PictureCanvas::Line(double x0, double y0, double x1, double y1, double width, uint32_t rgb, double alpha)
{
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    if (length <= 0) return;
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, rgb, alpha);
}

// ---- PictureText ----------------------------------------------------------------

struct PictureText::Faces {
    FT_Library library = nullptr;
    FT_Face regular = nullptr, bold = nullptr;
};

PictureText::PictureText(const std::string& fontFolder) : faces(std::make_unique<Faces>())
{
    if (FT_Init_FreeType(&faces->library)) {
        faces->library = nullptr;
        return;
    }
    if (FT_New_Face(faces->library, (fontFolder + "/DejaVuSans.ttf").c_str(), 0, &faces->regular))
        faces->regular = nullptr;
    if (FT_New_Face(faces->library, (fontFolder + "/DejaVuSans-Bold.ttf").c_str(), 0, &faces->bold))
        faces->bold = faces->regular;
}

PictureText::~PictureText()
{
    if (faces->bold && faces->bold != faces->regular) FT_Done_Face(faces->bold);
    if (faces->regular) FT_Done_Face(faces->regular);
    if (faces->library) FT_Done_FreeType(faces->library);
}

bool PictureText::HasFont() const { return faces->regular != nullptr; }

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The code points of UTF-8 text (the sheets use a few signs beyond ASCII).
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t point = extra ? c & (0x3Fu >> extra) : c;
        ++i;
        for (; extra > 0 && i < text.size(); --extra, ++i) point = point << 6 | (uint8_t(text[i]) & 0x3Fu);
        points.push_back(point);
    }
    return points;
}

}  // namespace

double PictureText::Measure(const std::string& line, double size, bool bold) const
{
    FT_Face face = bold ? faces->bold : faces->regular;
    if (!face) return 0;
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
    double width = 0;
    for (uint32_t c : CodePoints(line))
        if (!FT_Load_Char(face, c, FT_LOAD_DEFAULT)) width += face->glyph->advance.x / 64.0;
    return width;
}

void PictureText::Draw(PictureCanvas& canvas, const std::string& text, double cx, double cy, double size, uint32_t rgb,
                       double maxWidth, bool bold, int align, double alpha) const
{
    FT_Face face = bold ? faces->bold : faces->regular;
    if (!face) return;
    const std::vector<std::string> lines = Lines(text);
    if (maxWidth > 0)
        for (const std::string& line : lines)
            while (size > 6 && Measure(line, size, bold) > maxWidth) size *= 0.92;
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
    const double lineHeight = size * 1.2, capHeight = size * 0.73;
    double baseline = cy + capHeight / 2 - lineHeight * (double(lines.size()) - 1) / 2;
    for (const std::string& line : lines) {
        double pen = align < 0 ? cx : cx - Measure(line, size, bold) / 2;
        FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
        for (uint32_t c : CodePoints(line)) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& b = slot->bitmap;
            const int32_t left = int32_t(std::lround(pen)) + slot->bitmap_left;
            const int32_t top = int32_t(std::lround(baseline)) - slot->bitmap_top;
            for (uint32_t row = 0; row < b.rows; ++row)
                for (uint32_t col = 0; col < b.width; ++col) {
                    const uint8_t a = b.buffer[int64_t(row) * b.pitch + col];
                    if (a) canvas.Blend(left + int32_t(col), top + int32_t(row), rgb, alpha * a / 255.0);
                }
            pen += slot->advance.x / 64.0;
        }
        baseline += lineHeight;
    }
}

// ---- The sprites' pictures ------------------------------------------------------

namespace {

// The face buttons' colours of the two pads, and the other colours the icons share.
constexpr uint32_t PadA = 0x3CB043, PadB = 0xD83A34, PadX = 0x2F74E0, PadY = 0xF0C419;
constexpr uint32_t PsCross = 0x7FA9E8, PsCircle = 0xF06464, PsSquare = 0xE98AD0, PsTriangle = 0x40C8A8;
constexpr uint32_t ButtonFace = 0x23272E, White = 0xFFFFFF, Black = 0x000000, KeyCap = 0xECECEC, KeyEdge = 0x5A5A5A;

struct Painting {
    const PictureText& text;
    PictureCanvas& canvas;
    int32_t frame;
};
using Painter = std::function<void(Painting&)>;

// A round pad button: dark face, light rim, and its letter or sign.
void PadButton(Painting& p, double cx, double cy, double r, const std::string& letter, uint32_t colour)
{
    p.canvas.Ellipse(cx, cy, r, r, ButtonFace);
    p.canvas.Ring(cx, cy, r, std::max(1.5, r * 0.1), 0xD0D0D0);
    p.text.Draw(p.canvas, letter, cx, cy, r * 1.25, colour);
}

// The PlayStation signs drawn as shapes: "cross", "circle", "square", "triangle".
void PsButton(Painting& p, double cx, double cy, double r, const std::string& sign)
{
    PictureCanvas& c = p.canvas;
    c.Ellipse(cx, cy, r, r, ButtonFace);
    c.Ring(cx, cy, r, std::max(1.5, r * 0.1), 0xD0D0D0);
    const double s = r * 0.45, w = std::max(2.0, r * 0.16);
    if (sign == "cross") {
        c.Line(cx - s, cy - s, cx + s, cy + s, w, PsCross);
        c.Line(cx - s, cy + s, cx + s, cy - s, w, PsCross);
    } else if (sign == "circle") {
        c.Ring(cx, cy, s * 1.1, w, PsCircle);
    } else if (sign == "square") {
        c.Rect(cx - s, cy - s, cx + s, cy - s + w, PsSquare);
        c.Rect(cx - s, cy + s - w, cx + s, cy + s, PsSquare);
        c.Rect(cx - s, cy - s, cx - s + w, cy + s, PsSquare);
        c.Rect(cx + s - w, cy - s, cx + s, cy + s, PsSquare);
    } else {
        const double h = s * 1.1;
        c.Line(cx, cy - h, cx + h, cy + h * 0.7, w, PsTriangle);
        c.Line(cx + h, cy + h * 0.7, cx - h, cy + h * 0.7, w, PsTriangle);
        c.Line(cx - h, cy + h * 0.7, cx, cy - h, w, PsTriangle);
    }
}

// A keyboard key: a light cap with a darker edge and the key's name.
void Key(Painting& p, double x0, double y0, double x1, double y1, const std::string& name)
{
    p.canvas.RoundRect(x0, y0, x1, y1, 8, KeyEdge);
    p.canvas.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 5, 6, KeyCap);
    p.text.Draw(p.canvas, name, (x0 + x1) / 2, (y0 + y1 - 3) / 2, (y1 - y0) * 0.42, 0x202020, (x1 - x0) - 10);
}

// A prompt: the button or key at the left of a dark pill, the word at the right.
enum class Glyph { PadA, PadB, PadY, PsCircle, PsTriangle, KeyEsc, KeyE };
void Prompt(Painting& p, Glyph glyph, const std::string& word)
{
    PictureCanvas& c = p.canvas;
    const double w = c.Width(), h = c.Height(), r = std::min(h * 0.36, w * 0.19);
    c.RoundRect(0, h * 0.08, w, h * 0.92, h * 0.42, 0x101418, 0.85);
    const double cx = r * 1.2 + h * 0.08, cy = h * 0.5;
    switch (glyph) {
    case Glyph::PadA: PadButton(p, cx, cy, r, "A", PadA); break;
    case Glyph::PadB: PadButton(p, cx, cy, r, "B", PadB); break;
    case Glyph::PadY: PadButton(p, cx, cy, r, "Y", PadY); break;
    case Glyph::PsCircle: PsButton(p, cx, cy, r, "circle"); break;
    case Glyph::PsTriangle: PsButton(p, cx, cy, r, "triangle"); break;
    case Glyph::KeyEsc: Key(p, cx - r * 1.15, cy - r, cx + r * 1.15, cy + r, "Esc"); break;
    case Glyph::KeyE: Key(p, cx - r, cy - r, cx + r, cy + r, "E"); break;
    }
    const double textLeft = cx + r * 1.2 + 2;
    p.text.Draw(p.canvas, word, (textLeft + w - h * 0.2) / 2, cy, h * 0.36, White, w - textLeft - h * 0.2);
}

const std::map<std::string, Painter>& Painters()
{
    static const std::map<std::string, Painter> painters = {
        // The TV frame lies over the whole GUI at 4x: only its rim and
        // rounded corners are dark, the screen inside stays clear.
        {"spr_tvoverlay",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             PictureCanvas inside(c.Width(), c.Height());
             inside.RoundRect(5, 5, c.Width() - 5, c.Height() - 5, 22, White);
             for (size_t i = 0; i < c.image.pixels.size(); ++i) {
                 const double clear = (inside.image.pixels[i] >> 24) / 255.0;
                 c.image.pixels[i] = uint32_t(std::lround((1.0 - clear) * 255.0)) << 24 | 0x0C0C0C;
             }
             // A soft shade along the rim.
             for (int32_t y = 0; y < c.Height(); ++y)
                 for (int32_t x = 0; x < c.Width(); ++x) {
                     const int32_t edge = std::min({x, y, c.Width() - 1 - x, c.Height() - 1 - y});
                     if (edge >= 5 && edge < 10) c.Blend(x, y, 0x0C0C0C, 0.35 * (10 - edge) / 5.0);
                 }
         }},
        // A soft round shade: black, opaque in the middle, clear at the edge.
        {"sprite39",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = std::min(cx, cy);
             for (int32_t y = 0; y < c.Height(); ++y)
                 for (int32_t x = 0; x < c.Width(); ++x) {
                     const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
                     const double t = std::clamp((1.0 - d) / 0.7, 0.0, 1.0);
                     c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)] =
                         uint32_t(std::lround(t * t * (3 - 2 * t) * 255.0)) << 24;
                 }
         }},
        {"spr_btn_a", [](Painting& p) { PadButton(p, 32, 32, 28, "A", PadA); }},
        {"spr_btn_x", [](Painting& p) { PadButton(p, 32, 32, 28, "X", PadX); }},
        {"spr_btn_ps_x", [](Painting& p) { PsButton(p, 32, 32, 28, "cross"); }},
        {"spr_btn_ps_square", [](Painting& p) { PsButton(p, 32, 32, 28, "square"); }},
        {"spr_btn_space", [](Painting& p) { Key(p, 1, 12, 63, 52, "Space"); }},
        {"spr_btn_ekey", [](Painting& p) { Key(p, 6, 6, 71, 71, "E"); }},
        {"spr_btn_back", [](Painting& p) { Prompt(p, Glyph::PadB, "back"); }},
        {"spr_btn_back_ps", [](Painting& p) { Prompt(p, Glyph::PsCircle, "back"); }},
        {"spr_btn_esc", [](Painting& p) { Prompt(p, Glyph::KeyEsc, "back"); }},
        {"spr_btn_shop", [](Painting& p) { Prompt(p, Glyph::PadY, "shop"); }},
        {"spr_btn_shop_ps", [](Painting& p) { Prompt(p, Glyph::PsTriangle, "shop"); }},
        {"spr_shop_ekey", [](Painting& p) { Prompt(p, Glyph::KeyE, "shop"); }},
        {"spr_btn_dialouge_skip_2", [](Painting& p) { Prompt(p, Glyph::PadB, "skip"); }},
        {"spr_btn_dialouge_skip_ps", [](Painting& p) { Prompt(p, Glyph::PsCircle, "skip"); }},
        {"spr_btn_dialouge_skip_esc", [](Painting& p) { Prompt(p, Glyph::KeyEsc, "skip"); }},
        // The bubble's collision disc (never drawn).
        {"spr_circ32",
         [](Painting& p) {
             p.canvas.Ellipse(16, 16, 16, 16, 0x70C8F0);
         }},
    };
    return painters;
}

}  // namespace

bool ContentPictures_Sprite(const PictureText& text, const std::string& name, int32_t width, int32_t height,
                            int32_t frame, ImageDescription* image)
{
    const auto painter = Painters().find(name);
    if (painter == Painters().end()) return false;
    PictureCanvas canvas(width, height);
    Painting painting{text, canvas, frame};
    painter->second(painting);
    *image = std::move(canvas.image);
    return true;
}
