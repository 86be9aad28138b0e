#include "tools/lib/content_pictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "tools/lib/content_models.h"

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

// A prompt: the button or key at the left of a dark pill, the word at the
// right. The menus draw these small (the credits' and the map page's at
// about a third of their size in the default window, less at 1280 x 720):
// the button and the word fill the pill's height, so their strokes stay
// some pixels wide there.
enum class Glyph { PadB, PadX, PsCircle, PsSquare, KeyEsc, KeyE };
void Prompt(Painting& p, Glyph glyph, const std::string& word)
{
    PictureCanvas& c = p.canvas;
    const double w = c.Width(), h = c.Height(), r = std::min(h * 0.42, w * 0.19);
    c.RoundRect(0, h * 0.04, w, h * 0.96, h * 0.44, 0x101418, 0.9);
    const double cx = r + h * 0.1, cy = h * 0.5;
    switch (glyph) {
    case Glyph::PadB: PadButton(p, cx, cy, r, "B", PadB); break;
    case Glyph::PadX: PadButton(p, cx, cy, r, "X", PadX); break;
    case Glyph::PsCircle: PsButton(p, cx, cy, r, "circle"); break;
    case Glyph::PsSquare: PsButton(p, cx, cy, r, "square"); break;
    case Glyph::KeyEsc: Key(p, cx - r * 1.1, cy - r, cx + r * 1.1, cy + r, "Esc"); break;
    case Glyph::KeyE: Key(p, cx - r, cy - r, cx + r, cy + r, "E"); break;
    }
    const double textLeft = cx + r * 1.15 + h * 0.06, textRight = w - h * 0.16;
    p.text.Draw(c, word, (textLeft + textRight) / 2, cy, h * 0.62, White, textRight - textLeft);
}


// A figure's height in its own unit, hats and antennae included: most stand
// ten units tall, the hatted ones taller.
double EnemyFigureUnits(int32_t frame)
{
    switch (frame) {
    case 5: return 12.5;   // the wizard's hat
    case 6: return 12;     // abe's top hat
    case 7: return 12;     // the snowman's top hat
    case 10: return 14;    // the wizard boss's taller hat
    case 12: return 10.8;  // the alien's antennae
    case 13: return 19.5;  // the three bosses side by side, 25.6 units wide: within the card
    default: return 10;
    }
}

// The colour a model's part shows unlit: its colour times its texture's (the
// enemies are drawn unlit, and the textures' cells take these products). The
// enemies' textures by their backgrounds' colours.
constexpr uint32_t Tinted(uint32_t texture, uint32_t part)
{
    uint32_t product = 0;
    for (int shift = 0; shift < 24; shift += 8)
        product |= (((texture >> shift & 0xFF) * (part >> shift & 0xFF) + 127) / 255) << shift;
    return product;
}
constexpr uint32_t RoboTex = 0x9AA4B0;       // bg_robo_tex
constexpr uint32_t DodgeballTex = 0xD0402E;  // bg_dodgeball2
constexpr uint32_t GhostTex = 0xEEF2FF;      // bg_ghosty
constexpr uint32_t LunchladyTex = 0xF08CB4;  // bg_lunchlady_tex
constexpr uint32_t DragonTex = 0x3FA83F;     // bg_dragon_tex: the dragon and the worm
constexpr uint32_t DragonHurtTex = 0xFF6040; // bg_dragon_hurt_tex: the worm's tail end, blinking
constexpr uint32_t WizardTex = 0x5A3CC8;     // bg_wizard_tex
constexpr uint32_t WizardBossTex = 0xC0302C; // bg_wizard_red_tex
constexpr uint32_t AbeTex = 0x8B5A2B;        // bg_abehead_tex
constexpr uint32_t SnowmanTex = 0xFAFAFA;    // bg_snowman_tex
constexpr uint32_t NinjaTex = 0x24242C;      // bg_ninja_tex
constexpr uint32_t FootTex = 0xE8B48C;       // bg_foot_tex, bg_foot_tex2 and bg_foot_tex3 alike
constexpr uint32_t AlienTex = 0x8CE43C;      // bg_alien_tex

// The introduction cards' ground, under their figures.
constexpr uint32_t CardGround = 0x1C1A24;

// What the ghost's glow adds over the card where a line of sight crosses
// `layers` faces of its head, each of the part colour given: the ghost is
// drawn additively, back faces and all, at an alpha of 0.6 at its brightest
// (the top of its pulse), so a line through the head crosses its near side
// and its far side and shows their sum over what lies behind.
uint32_t GhostGlow(std::initializer_list<uint32_t> layers)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double sum = CardGround >> shift & 0xFF;
        for (uint32_t part : layers) sum += 0.6 * (Tinted(GhostTex, part) >> shift & 0xFF);
        out |= uint32_t(std::min(255.0, std::round(sum))) << shift;
    }
    return out;
}

// The enemy an introduction card shows (frame n: IntroductionNames[n]), feet
// on (cx, base), h tall at the most, so a hat stays below the card's text.
// Each is painted as the match draws it: in the colours its models show
// there (Tinted, the parts' colours from their forms in model_parts.tsv),
// its eyes in their parts' colours where its models have them. Figures
// dressed in black (abe, the ninja) take a moonlit rim, which gives them
// their outline on the card's near-black.
void EnemyFigure(PictureCanvas& c, int32_t frame, double cx, double base, double h)
{
    const double u = h / EnemyFigureUnits(frame);
    // Two eyes of one colour, as round dots either side of the middle.
    auto eyes = [&](double y, double spread, double r, uint32_t colour) {
        c.Ellipse(cx - spread, y, r, r, colour);
        c.Ellipse(cx + spread, y, r, r, colour);
    };
    auto person = [&](uint32_t body, uint32_t head, uint32_t eye) {
        c.RoundRect(cx - 2.4 * u, base - 6.5 * u, cx + 2.4 * u, base - 2 * u, u, body);
        c.Rect(cx - 1.9 * u, base - 2.2 * u, cx - 0.5 * u, base, body);
        c.Rect(cx + 0.5 * u, base - 2.2 * u, cx + 1.9 * u, base, body);
        c.Ellipse(cx, base - 8 * u, 1.9 * u, 1.9 * u, head);
        eyes(base - 8.2 * u, 0.65 * u, 0.24 * u, eye);
    };
    // A moonlit rim a quarter unit wide round a person, for one dressed in
    // black on the card's near-black: it gives the figure its outline.
    const double rimWidth = 0.25 * u;
    const uint32_t rim = 0x8C94B0;
    auto personRim = [&] {
        const double r = rimWidth;
        c.RoundRect(cx - 2.4 * u - r, base - 6.5 * u - r, cx + 2.4 * u + r, base - 2 * u + r, u + r, rim);
        c.Rect(cx - 1.9 * u - r, base - 2.2 * u, cx - 0.5 * u + r, base + r, rim);
        c.Rect(cx + 0.5 * u - r, base - 2.2 * u, cx + 1.9 * u + r, base + r, rim);
        c.Ellipse(cx, base - 8 * u, 1.9 * u + r, 1.9 * u + r, rim);
    };
    // A top hat over a head whose top is at `top`, with its band; its rim
    // first, the hat being black.
    auto topHat = [&](double top, double crown, double brim, uint32_t black, uint32_t band) {
        const double r = rimWidth;
        c.Rect(cx - crown - r, top - 2.6 * u - r, cx + crown + r, top - 0.1 * u, rim);
        c.Rect(cx - brim - r, top - 0.4 * u - r, cx + brim + r, top + r, rim);
        c.Rect(cx - crown, top - 2.6 * u, cx + crown, top - 0.1 * u, black);
        c.Rect(cx - brim, top - 0.4 * u, cx + brim, top, black);
        c.Rect(cx - crown, top - 0.9 * u, cx + crown, top - 0.4 * u, band);
    };
    switch (frame) {
    case 0: {  // robots
        // Bare steel (robot_top and robot_legs): legs on dark feet, the arms
        // at the sides, a dark plate on the chest, red eyes in the head and a
        // red-tipped antenna.
        const uint32_t steel = Tinted(RoboTex, 0xFFFFFF), head = Tinted(RoboTex, 0xE0E0E0),
                       legs = Tinted(RoboTex, 0xC0C0C0), feet = Tinted(RoboTex, 0x707070),
                       arms = Tinted(RoboTex, 0xA0A0A0), red = Tinted(RoboTex, 0xFF2020);
        c.Rect(cx - 2 * u, base - 2.4 * u, cx - 0.6 * u, base - 0.4 * u, legs);
        c.Rect(cx + 0.6 * u, base - 2.4 * u, cx + 2 * u, base - 0.4 * u, legs);
        c.Rect(cx - 2.3 * u, base - 0.5 * u, cx - 0.4 * u, base, feet);
        c.Rect(cx + 0.4 * u, base - 0.5 * u, cx + 2.3 * u, base, feet);
        c.Rect(cx - 3.3 * u, base - 5.8 * u, cx - 2.4 * u, base - 3 * u, arms);
        c.Rect(cx + 2.4 * u, base - 5.8 * u, cx + 3.3 * u, base - 3 * u, arms);
        c.Rect(cx - 2.5 * u, base - 6.3 * u, cx + 2.5 * u, base - 2.2 * u, steel);
        c.Rect(cx - 1.4 * u, base - 5.4 * u, cx + 1.4 * u, base - 3.4 * u, Tinted(RoboTex, 0x404048));
        c.Rect(cx - 1.9 * u, base - 9 * u, cx + 1.9 * u, base - 6.2 * u, head);
        c.Rect(cx - 1.5 * u, base - 8.1 * u, cx - 0.4 * u, base - 7.4 * u, red);
        c.Rect(cx + 0.4 * u, base - 8.1 * u, cx + 1.5 * u, base - 7.4 * u, red);
        c.Rect(cx - 0.15 * u, base - 9.6 * u, cx + 0.15 * u, base - 9 * u, Tinted(RoboTex, 0x808080));
        c.Ellipse(cx, base - 9.7 * u, 0.35 * u, 0.3 * u, Tinted(RoboTex, 0xFF3030));
        break;
    }
    case 1:  // dodgeball: one ball of red rubber and nothing on it (the ball the loader makes, bg_dodgeball2)
        c.Ellipse(cx, base - 4 * u, 4 * u, 4 * u, Tinted(DodgeballTex, 0xFFFFFF));
        break;
    case 2: {  // ghost
        // One of the animal heads it is drawn as (the bear's: round ears and
        // a muzzle), floating, glowing and see-through: where a line of
        // sight crosses both sides of a part the glow adds up to white; the
        // eyes and the nose, dark parts on the near side, add next to nothing
        // over the far side; round its outline only the far side shows.
        const uint32_t both = GhostGlow({0xFFFFFF, 0xFFFFFF}), dark = GhostGlow({0x181818, 0xFFFFFF}),
                       far = GhostGlow({0xFFFFFF});
        const double hy = base - 5.6 * u, rx = 3.1 * u, ry = 2.8 * u, rim = 0.3 * u;
        for (const double side : {-1.0, 1.0}) {
            c.Ellipse(cx + side * 2.7 * u, hy - 2.1 * u, 1 * u, 1.1 * u, far);
            c.Ellipse(cx + side * 2.7 * u, hy - 2.1 * u, 1 * u - rim, 1.1 * u - rim, both);
        }
        c.Ellipse(cx, hy, rx, ry, far);
        c.Ellipse(cx, hy, rx - rim, ry - rim, both);
        eyes(hy - 0.8 * u, 1.3 * u, 0.4 * u, dark);
        c.Ellipse(cx, hy + 0.6 * u, 0.5 * u, 0.35 * u, dark);
        break;
    }
    case 3: {  // lunch lady: all in her pink (lunchlady, ladle), the apron a shade paler
        person(Tinted(LunchladyTex, 0xFFFFFF), Tinted(LunchladyTex, 0xF8D0B0), Tinted(LunchladyTex, 0x181818));
        c.RoundRect(cx - 1.6 * u, base - 5.9 * u, cx + 1.6 * u, base - 2.4 * u, 0.4 * u,
                    Tinted(LunchladyTex, 0xF8F8F8));
        c.Ellipse(cx, base - 9.4 * u, 2 * u, 0.9 * u, Tinted(LunchladyTex, 0xE0E0F0));
        c.Rect(cx - 0.5 * u, base - 7.05 * u, cx + 0.5 * u, base - 6.8 * u, Tinted(LunchladyTex, 0xC02030));
        c.Line(cx + 2.4 * u, base - 5.5 * u, cx + 4 * u, base - 7.5 * u, 0.3 * u, Tinted(LunchladyTex, 0xC0C0C8));
        c.Ellipse(cx + 4.2 * u, base - 7.8 * u, 0.7 * u, 0.5 * u, Tinted(LunchladyTex, 0xD0D0D8));
        break;
    }
    case 4: {  // dragon
        // Horns, a row of spikes, a bat's wing and fire from the mouth: a
        // dragon at a glance, not a bird. All of it green (dragon_body,
        // dragon_head, dragon_jaw, dragon_feet), the wing, spikes, horns and
        // legs in the shades of its parts; the fire is its flames'.
        const uint32_t scales = Tinted(DragonTex, 0xFFFFFF), wing = Tinted(DragonTex, 0xE0FFE0),
                       horn = Tinted(DragonTex, 0xFFF0B0), jaw = Tinted(DragonTex, 0xE0E0E0);
        c.Polygon({{cx - 0.5 * u, base - 5.3 * u}, {cx - 2 * u, base - 9.4 * u}, {cx - 2.7 * u, base - 7.6 * u},
                   {cx - 3.8 * u, base - 8.6 * u}, {cx - 4.1 * u, base - 6.6 * u}, {cx - 5.4 * u, base - 7 * u},
                   {cx - 2.6 * u, base - 5 * u}},
                  wing);
        for (int k = 0; k < 4; ++k) {
            const double x = cx - 2.4 * u + k * 1.3 * u;
            const double t = (x - cx) / (3.8 * u);
            const double top = base - 3.5 * u - 2.4 * u * std::sqrt(1 - t * t);
            c.Polygon({{x - 0.5 * u, top + 0.4 * u}, {x, top - 0.9 * u}, {x + 0.5 * u, top + 0.4 * u}}, horn);
        }
        c.Rect(cx - 2.2 * u, base - 2 * u, cx - 1.1 * u, base, jaw);
        c.Rect(cx + 1.1 * u, base - 2 * u, cx + 2.2 * u, base, jaw);
        c.Ellipse(cx, base - 3.5 * u, 3.8 * u, 2.4 * u, scales);
        c.Polygon({{cx - 3.5 * u, base - 3 * u}, {cx - 6.5 * u, base - 1 * u}, {cx - 3 * u, base - 2 * u}}, scales);
        c.Polygon({{cx + 1.8 * u, base - 5.2 * u}, {cx + 3 * u, base - 6.6 * u}, {cx + 4 * u, base - 5.6 * u},
                   {cx + 3.3 * u, base - 3.6 * u}},
                  scales);
        c.Polygon({{cx + 2.9 * u, base - 6.6 * u}, {cx + 2.2 * u, base - 8.4 * u}, {cx + 3.7 * u, base - 7 * u}}, horn);
        c.Polygon({{cx + 3.7 * u, base - 6.9 * u}, {cx + 3.4 * u, base - 8.6 * u}, {cx + 4.4 * u, base - 6.9 * u}},
                  horn);
        c.Ellipse(cx + 3.8 * u, base - 6 * u, 1.5 * u, 1.1 * u, scales);
        c.Ellipse(cx + 4.9 * u, base - 5.8 * u, 0.9 * u, 0.6 * u, scales);
        c.Polygon({{cx + 5.6 * u, base - 6.1 * u}, {cx + 6.5 * u, base - 6.7 * u}, {cx + 6.2 * u, base - 5.95 * u},
                   {cx + 6.6 * u, base - 5.2 * u}, {cx + 5.6 * u, base - 5.5 * u}},
                  0xF08A20);
        c.Polygon({{cx + 5.6 * u, base - 5.95 * u}, {cx + 6.1 * u, base - 6.05 * u}, {cx + 6.15 * u, base - 5.6 * u},
                   {cx + 5.6 * u, base - 5.65 * u}},
                  0xF8D840);
        // Its yellow eyes on its head, the nostrils at the snout's tip.
        c.Ellipse(cx + 3.9 * u, base - 6.3 * u, 0.38 * u, 0.38 * u, Tinted(DragonTex, 0xF0E020));
        c.Ellipse(cx + 5.4 * u, base - 6.15 * u, 0.14 * u, 0.14 * u, Tinted(DragonTex, 0x181818));
        break;
    }
    case 5:     // wizard
    case 10: {  // the wizard boss
        // Robe, face, beard and hat all in the one colour the texture gives
        // them (wizard_body and wizard_headbook, wizard_boss), the belt and
        // the hat's bobble darker; the wizard holds out his spell book, the
        // boss his staff with its orb at his side, his mouth under his eyes
        // (wizard_mouth).
        const uint32_t tex = frame == 10 ? WizardBossTex : WizardTex;
        const uint32_t robe = Tinted(tex, 0xFFFFFF), bobble = Tinted(tex, 0xFFE040);
        if (frame == 10) {  // the staff and its orb, as dark as the robe's red makes them, in the moonlit rim
            c.Line(cx + 3 * u, base + rimWidth, cx + 3 * u, base - 10.6 * u, 0.3 * u + 2 * rimWidth, rim);
            c.Line(cx + 3 * u, base, cx + 3 * u, base - 10.6 * u, 0.3 * u, Tinted(tex, 0x906030));
            c.Ellipse(cx + 3 * u, base - 10.9 * u, 0.6 * u + rimWidth, 0.6 * u + rimWidth, rim);
            c.Ellipse(cx + 3 * u, base - 10.9 * u, 0.6 * u, 0.6 * u, Tinted(tex, 0x60E0FF));
        }
        person(robe, Tinted(tex, 0xF8D0B0), Tinted(tex, 0x181818));
        c.Rect(cx - 2.4 * u, base - 4.6 * u, cx + 2.4 * u, base - 4.1 * u, bobble);
        const double tip = base - (frame == 10 ? 14 : 12.5) * u;
        c.Polygon({{cx - 2.4 * u, base - 9.3 * u}, {cx + 2.4 * u, base - 9.3 * u}, {cx, tip + 0.5 * u}}, robe);
        c.Ellipse(cx, tip + 0.5 * u, 0.5 * u, 0.5 * u, bobble);
        c.Polygon({{cx - 1.2 * u, base - 7 * u}, {cx + 1.2 * u, base - 7 * u}, {cx, base - 4.5 * u}},
                  Tinted(tex, 0xF0F0F0));
        if (frame == 10) {
            c.Ellipse(cx, base - 7.35 * u, 0.5 * u, 0.2 * u, Tinted(tex, 0x401010));
        } else {
            c.Rect(cx - 1.5 * u, base - 6 * u, cx + 1.5 * u, base - 4.9 * u, Tinted(tex, 0xA04020));
            c.Rect(cx - 1.35 * u, base - 6.25 * u, cx + 1.35 * u, base - 6 * u, Tinted(tex, 0xF8F0D8));
        }
        break;
    }
    case 6: {  // abe
        // The black suit and top hat in the ninja's moonlit rim; the texture
        // browns the rest (abe_head, boot, axe): his face, the shirt front
        // under the beard, and the axe at his side.
        const double r = rimWidth;
        const double axe = cx + 3.2 * u;
        c.Line(axe, base - 1 * u, axe, base - 7.6 * u, 0.5 * u + 2 * r, rim);
        c.Polygon({{axe - r, base - 8.4 * u - r}, {axe + 2 * u + r, base - 8.9 * u - r},
                   {axe + 2 * u + r, base - 5.9 * u + r}, {axe - r, base - 6.4 * u + r}},
                  rim);
        c.Line(axe, base - 1 * u, axe, base - 7.6 * u, 0.5 * u, Tinted(AbeTex, 0x905A30));
        c.Polygon({{axe, base - 8.4 * u}, {axe + 2 * u, base - 8.9 * u}, {axe + 2 * u, base - 5.9 * u},
                   {axe, base - 6.4 * u}},
                  Tinted(AbeTex, 0xC8C8D0));
        personRim();
        person(Tinted(AbeTex, 0x303038), Tinted(AbeTex, 0xFFFFFF), Tinted(AbeTex, 0x181818));
        c.Polygon({{cx - 1.1 * u, base - 6.5 * u}, {cx + 1.1 * u, base - 6.5 * u}, {cx, base - 4.3 * u}},
                  Tinted(AbeTex, 0xF0F0F0));
        topHat(base - 9.4 * u, 1.5 * u, 2.4 * u, Tinted(AbeTex, 0x202020), Tinted(AbeTex, 0x604030));
        c.Ellipse(cx, base - 6.8 * u, 1.6 * u, 0.9 * u, Tinted(AbeTex, 0x302018));
        break;
    }
    case 7: {  // snowman: snow, stick arms, a red scarf, coal buttons and a top hat
        // (snow_base, snow_chest, snow_head, tophat)
        const uint32_t snow = Tinted(SnowmanTex, 0xFFFFFF), coal = Tinted(SnowmanTex, 0x202020);
        c.Line(cx - 1.5 * u, base - 5.4 * u, cx - 4.2 * u, base - 6.6 * u, 0.3 * u, Tinted(SnowmanTex, 0x704020));
        c.Line(cx + 1.5 * u, base - 5.4 * u, cx + 4.2 * u, base - 6.6 * u, 0.3 * u, Tinted(SnowmanTex, 0x704020));
        c.Ellipse(cx, base - 2 * u, 2.6 * u, 2.2 * u, snow);
        c.Ellipse(cx, base - 5.3 * u, 2 * u, 1.7 * u, snow);
        c.Ellipse(cx, base - 5.6 * u, 0.2 * u, 0.2 * u, coal);
        c.Ellipse(cx, base - 4.7 * u, 0.2 * u, 0.2 * u, coal);
        c.Ellipse(cx, base - 8 * u, 1.5 * u, 1.4 * u, snow);
        c.RoundRect(cx - 1.5 * u, base - 7 * u, cx + 1.5 * u, base - 6.5 * u, 0.2 * u, Tinted(SnowmanTex, 0xD03030));
        eyes(base - 8.3 * u, 0.6 * u, 0.25 * u, Tinted(SnowmanTex, 0x181818));
        c.Polygon({{cx, base - 7.9 * u}, {cx + 1.8 * u, base - 7.6 * u}, {cx, base - 7.5 * u}},
                  Tinted(SnowmanTex, 0xFF7A10));
        topHat(base - 9.2 * u, 1.1 * u, 1.7 * u, coal, Tinted(SnowmanTex, 0xC02020));
        break;
    }
    case 8: {  // ninja: black in the moonlit rim (ninja_top, ninja_feet), the headband as dark as the rest
        // and the slit his eyes look out of hardly lighter
        const uint32_t band = Tinted(NinjaTex, 0xFF2020), eye = Tinted(NinjaTex, 0x181818);
        personRim();
        c.Line(cx + 1.7 * u, base - 8.9 * u, cx + 3.4 * u, base - 8.1 * u, 0.3 * u + 2 * rimWidth, rim);
        person(Tinted(NinjaTex, 0xFFFFFF), Tinted(NinjaTex, 0xFFFFFF), eye);
        c.RoundRect(cx - 1.5 * u, base - 8.6 * u, cx + 1.5 * u, base - 7.8 * u, 0.3 * u, Tinted(NinjaTex, 0xF0D0B0));
        eyes(base - 8.2 * u, 0.65 * u, 0.24 * u, eye);
        c.Rect(cx - 1.75 * u, base - 9.2 * u, cx + 1.75 * u, base - 8.65 * u, band);
        c.Line(cx + 1.7 * u, base - 8.9 * u, cx + 3.4 * u, base - 8.1 * u, 0.3 * u, band);
        break;
    }
    case 9: {  // foot: its leg, its toes at the front and its eyes near its top before the leg
        const uint32_t skin = Tinted(FootTex, 0xFFFFFF);
        c.RoundRect(cx - 1.5 * u, base - 7 * u, cx + 1.5 * u, base - 1.5 * u, u, skin);
        c.RoundRect(cx - 1.5 * u, base - 2.5 * u, cx + 4.2 * u, base, 1.2 * u, skin);
        for (int k = 0; k < 4; ++k)
            c.Ellipse(cx + 3.95 * u - k * 0.4 * u, base - 2.2 * u + k * 0.05 * u, 0.4 * u, 0.4 * u,
                      Tinted(FootTex, 0xFFB0A0));
        for (int k = 0; k < 2; ++k)
            c.Ellipse(cx + 1.75 * u + k * 0.55 * u, base - 1.9 * u, 0.26 * u, 0.26 * u, Tinted(FootTex, 0x181818));
        break;
    }
    case 11: {  // the worm, its eyes on its head (the last segment)
        // Green like its head and segments (worm_head, worm_segment): a
        // darker band on each segment and a spike on its back; its tail end
        // (worm_tail) in the blink of its hurt texture.
        const uint32_t scales = Tinted(DragonTex, 0xFFFFFF), band = Tinted(DragonTex, 0xD0D0D0),
                       spike = Tinted(DragonTex, 0xFFF0B0);
        auto at = [&](int k) { return std::pair{cx - 3.5 * u + k * 1.4 * u, base - 1.5 * u - k * 1.2 * u}; };
        // Two horns on the head and a spike on each segment's back, across
        // the worm's line (so the next segment leaves it in view), behind them all.
        for (const double dx : {-0.7 * u, 0.7 * u}) {
            const auto [x, y] = at(5);
            c.Polygon({{x + dx - 0.4 * u, y - 1.3 * u}, {x + dx, y - 2.3 * u}, {x + dx + 0.4 * u, y - 1.3 * u}}, spike);
        }
        const double nx = -1.2 / std::hypot(1.2, 1.4), ny = -1.4 / std::hypot(1.2, 1.4);
        for (int k = 0; k < 5; ++k) {
            const auto [x, y] = at(k);
            c.Polygon({{x + 1.2 * u * nx - 0.4 * u * ny, y + 1.2 * u * ny + 0.4 * u * nx},
                       {x + 2.3 * u * nx, y + 2.3 * u * ny},
                       {x + 1.2 * u * nx + 0.4 * u * ny, y + 1.2 * u * ny - 0.4 * u * nx}},
                      k == 0 ? Tinted(DragonHurtTex, 0xFFFFE0) : spike);
        }
        for (int k = 0; k < 6; ++k) {
            const auto [x, y] = at(k);
            c.Ellipse(x, y, 1.6 * u, 1.6 * u, k == 0 ? Tinted(DragonHurtTex, 0xFFFFFF) : scales);
            if (k > 0 && k < 5) c.Ellipse(x, y, 0.9 * u, 0.9 * u, band);
        }
        // Its yellow eyes, its mouth (the jaw's red) and two fangs under it.
        const double headX = cx + 3.5 * u, eyeY = base - 7.9 * u;
        for (const double side : {-1.0, 1.0})
            c.Ellipse(headX + side * 0.6 * u, eyeY, 0.42 * u, 0.42 * u, Tinted(DragonTex, 0xFFE020));
        c.Rect(headX - 0.6 * u, base - 7.1 * u, headX + 0.6 * u, base - 6.9 * u, Tinted(DragonTex, 0xC03030));
        for (const double side : {-1.0, 1.0})
            c.Polygon({{headX + side * 0.45 * u - 0.15 * u, base - 6.95 * u},
                       {headX + side * 0.45 * u + 0.15 * u, base - 6.95 * u}, {headX + side * 0.45 * u, base - 6.45 * u}},
                      Tinted(DragonTex, 0xFFFFF0));
        break;
    }
    case 12: {  // the alien: green (alien_head, alien_torso, alien_full), its belt, belly spot and antennae's tips,
        // its big dark eyes, its left hand and in its right the gun, aimed out of the card (alien_hand, alien_gun)
        const uint32_t skin = Tinted(AlienTex, 0xFFFFFF), spot = Tinted(AlienTex, 0xFF40FF);
        c.Ellipse(cx - 2.7 * u, base - 4.3 * u, 0.55 * u, 0.55 * u, skin);
        c.Ellipse(cx + 3.2 * u, base - 6.8 * u, 0.7 * u, 0.7 * u, skin);
        c.Ellipse(cx + 3.2 * u, base - 6.8 * u, 0.42 * u, 0.42 * u, Tinted(AlienTex, 0xC0C0D0));
        c.Ellipse(cx + 3.2 * u, base - 6.8 * u, 0.24 * u, 0.24 * u, spot);
        for (const double side : {-1.0, 1.0}) {
            c.Line(cx + side * 0.9 * u, base - 9.2 * u, cx + side * 1.4 * u, base - 10.2 * u, 0.2 * u, skin);
            c.Ellipse(cx + side * 1.4 * u, base - 10.3 * u, 0.45 * u, 0.45 * u, spot);
        }
        c.Ellipse(cx, base - 7 * u, 3 * u, 2.6 * u, skin);
        c.RoundRect(cx - 1.2 * u, base - 4.6 * u, cx + 1.2 * u, base, 0.6 * u, skin);
        c.Rect(cx - 1.2 * u, base - 1.8 * u, cx + 1.2 * u, base - 1.4 * u, Tinted(AlienTex, 0xC0C0D0));
        c.Ellipse(cx, base - 3 * u, 0.6 * u, 0.5 * u, spot);
        c.Ellipse(cx - 1.3 * u, base - 7 * u, 0.9 * u, 1.3 * u, Tinted(AlienTex, 0x101010));
        c.Ellipse(cx + 1.3 * u, base - 7 * u, 0.9 * u, 1.3 * u, Tinted(AlienTex, 0x101010));
        break;
    }
    default:  // the final fight: the three bosses side by side, a unit apart, none hiding another
        // (the wizard boss from 2.4 left of his middle to his orb 3.85 right
        // of it, the worm 5.1 either side, the alien from its hand 3.25 left
        // to its gun 3.9 right)
        EnemyFigure(c, 10, cx - 10.4 * u, base, EnemyFigureUnits(10) * u);
        EnemyFigure(c, 11, cx - 0.45 * u, base, EnemyFigureUnits(11) * u);
        EnemyFigure(c, 12, cx + 8.9 * u, base, EnemyFigureUnits(12) * u);
        break;
    }
}

// The heart of the health signs over the players (64 x 64): filled in a
// colour, or an outline ring of it.
void Heart(PictureCanvas& c, uint32_t rgb, bool outline)
{
    c.Ellipse(21, 22, 15, 15, rgb);
    c.Ellipse(43, 22, 15, 15, rgb);
    c.Polygon({{7, 28}, {57, 28}, {32, 58}}, rgb);
    if (!outline) return;
    PictureCanvas hole(c.Width(), c.Height());
    hole.Ellipse(21, 23, 10, 10, White);
    hole.Ellipse(43, 23, 10, 10, White);
    hole.Polygon({{12, 28}, {52, 28}, {32, 51}}, White);
    for (size_t i = 0; i < c.image.pixels.size(); ++i) {
        const uint32_t keep = 255 - (hole.image.pixels[i] >> 24);
        c.image.pixels[i] = (c.image.pixels[i] & 0xFFFFFFu) | ((c.image.pixels[i] >> 24) * keep / 255) << 24;
    }
}

// The sign over a player (64 x 64): a tag in the slot's colour with its
// name ("P1" to "P4"), pointing down at the figure.
void PlayerSign(Painting& p, const std::string& name, uint32_t rgb)
{
    PictureCanvas& c = p.canvas;
    c.RoundRect(4, 4, 60, 46, 10, 0x101418, 0.9);
    c.Polygon({{22, 45}, {42, 45}, {32, 60}}, 0x101418, 0.9);
    c.RoundRect(4, 4, 60, 10, 4, rgb);
    p.text.Draw(c, name, 32, 28, 30, rgb, 52);
}

// The sign over a computer player (64 x 64): "BOT" on a dark tag pointing
// down at the figure. From the match camera the game draws the sign some 15
// to 25 pixels across with the nearest texel (every third or fourth texel
// shows), so a font's strokes, two or three texels wide, fell between the
// texels shown ("BOI", "BUT", "DOT"). Its letters are blocks instead, three
// cells across and five down, a cell apart: cells 5 texels wide and 8 high,
// so that every stroke and every gap between strokes holds a texel shown, a
// dark rim as wide round them. The B's bowls round off their corners with
// half a cell: a corner left empty let a bowl's hole out there where the
// sign stands aslant in the frame.
void BotSign(PictureCanvas& c, uint32_t rgb)
{
    c.RoundRect(0, 1, 64, 51, 8, 0x101418, 0.9);
    c.Polygon({{24, 50.5}, {40, 50.5}, {32, 62}}, 0x101418, 0.9);
    constexpr double CellW = 5, CellH = 8, Left = 4, Top = 6;
    const char* const letters[3][5] = {
        {"##/", "#.#", "##<", "#.#", "##\\"},  // B: "/", "<" and "\\" round its bowls' corners
        {"###", "#.#", "#.#", "#.#", "###"},    // O
        {"###", ".#.", ".#.", ".#.", ".#."},    // T
    };
    for (int letter = 0; letter < 3; ++letter)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                const double x0 = Left + (4 * letter + col) * CellW, y0 = Top + row * CellH;
                const double x1 = x0 + CellW, y1 = y0 + CellH, xm = x0 + CellW / 2, ym = y0 + CellH / 2;
                switch (letters[letter][row][col]) {
                case '#': c.Rect(x0, y0, x1, y1, rgb); break;
                case '/': c.Polygon({{x0, y0}, {x1, y1}, {x0, y1}}, rgb); break;
                case '\\': c.Polygon({{x0, y0}, {x1, y0}, {x0, y1}}, rgb); break;
                case '<': c.Polygon({{x0, y0}, {x1, y0}, {xm, ym}, {x1, y1}, {x0, y1}}, rgb); break;
                default: break;
                }
            }
}

// Names the game gives the frames, in the order the code indexes them.
const char* const SuperpowerNames[] = {
    "", "DOUBLE DASH", "SPOILED", "RING OF FIRE", "FISHY", "MAGNETIC", "SURPRISE PARTY", "BFFS", "FEARLESS",
    "HOT FEET", "WAKE UP", "RUDE AWAKENING", "PAIN IS GAIN", "BEAT THE HEAT", "ICE SLICER", "TOY LOVE",
    "HIGH FEVER", "NIGHT LIGHT", "NEXT", "EXPLOSIVE RECALL", "PACKIN", "BURRITO DINNER", "SUPER SONIC", "PICKY",
    "CHEST BUMP", "STOP DROP N ROLL", "BIG HEART", "SLIPPY SLIDE", "RECYCLER", "LONE RUNNER", "MELEE RUSH",
    "BLINKY", "C3LLPH0N3Z", "CHOPPER BUDDY", "GAS SOAKED", "PITCHER", "BEAUTY SLEEP", "B-DAY", "RING OF ICE",
    "SUMMER LOVIN'", "PUSHY"};
const char* const IntroductionNames[] = {"ROBOTS", "DODGEBALL", "GHOST", "LUNCH LADY", "DRAGON", "WIZARD", "ABE",
                                         "SNOWMAN", "NINJA", "FOOT", "BOSS: THE WIZARD", "BOSS: THE WORM",
                                         "BOSS: THE ALIEN", "FINAL FIGHT"};
const char* const DifficultyNames[] = {"EASY", "NORMAL", "HARD", "EXTREME"};

template <size_t N>
const char* FrameName(const char* const (&names)[N], int32_t frame)
{
    return frame >= 0 && size_t(frame) < N ? names[frame] : "";
}

constexpr uint32_t Paper = 0xF3EAD2, Ink = 0x2A2622, InkRed = 0xB8322A, InkBlue = 0x2F5FB8;
// The menu TV's screen, under every page's words: the light ones (white,
// silver, the unlit rows' light blue, yellow, the green of "already
// purchased") and the dark grey of a locked map's name, in the same rows
// from page to page. A dark grey reads best on black (about 2:1, the most a
// ground that is darker than it can give), and every light word keeps its
// full contrast there; a ground light enough to set the grey off as darker
// would dim the light words to the grey's own 2:1 and the green to nothing.
constexpr uint32_t TvDark = 0x000000, TvLine = 0x06080E;
// The end screen's sheet (origin row 80): the rows its strip takes.
constexpr double GameOverTop = 96, GameOverBottom = 330;
// A weapon's picture lies within this many pixels of the sheet's origin
// (352, 208) across and up or down. The choice screens draw it at 0.45 of
// the GUI scale with a ground shadow at 0.92 of the height, and at 0.32 in
// the panel's first row 0.035 of the height from the top (six or more
// weapons held): there it still lies inside the window. At 0.45 the cards
// at 0.72 of the height also keep above the tutorial's strip (0.774).
constexpr double WepsHalfWidth = 230, WepsHalfHeight = 110;
// The rows under a weapon choice's sticker sheet left clear.
constexpr double StickerSheetMargin = 16;
// The first column of the tutorial's controls sheets that holds ink: the
// game draws a sheet's origin (56, on its bottom edge) at 20 GUI pixels from
// the window's left edge at 0.8 of the GUI scale, so its columns left of 31
// lie past that edge. The tutorial's guide figure turns over the sheet's
// lower left (up to 180 GUI pixels round a point 155 in from the window's
// lower left corner, unscaled, and washed to white): in a window 720 high,
// however wide, it reaches up to row 137 of the keyboard's sheet (190 of
// the pad's, from the top) about column 300 and across to column 700. So a
// sheet holds its keys, sticks, buttons and labels in its top rows and at
// its right.
constexpr double ControlsSheetLeft = 50;
// The radius of a superpower's badge about its centre, the origin.
constexpr double DreamsRadius = 93;
// The first row of the credits card: the rows above lie under the menu's logo.
constexpr double CreditsTop = 124;

// A weapon's picture: a few flat shapes about the sheet's origin, each with a
// dark rim, so the thing itself shows (and its black shadow on the choice
// screens is its outline, not a card's). Shapes: 'l' line x0 y0 x1 y1 width,
// 'e' ellipse cx cy rx ry, 'r' rounded box x0 y0 x1 y1 radius, 'p' polygon
// x y ..., 'o' ring cx cy r thickness; pixels about the origin, kept within
// WepsHalfWidth and WepsHalfHeight less the rim.
struct WeaponShape {
    char kind;
    std::vector<double> v;
    uint32_t colour;
};

const std::vector<WeaponShape>& WeaponShapes(int32_t weapon)
{
    constexpr uint32_t Wood = 0xC8905A, DarkWood = 0x7A4A28, Steel = 0xB8C0C8, Dark = 0x34343C, Red = 0xD83A30,
                       Blue = 0x3A7CE0, Yellow = 0xF2C832, Green = 0x4CB050, Orange = 0xF08A30, Pink = 0xF07AB8,
                       Whitish = 0xF6F6F0, Purple = 0x8A56D0;
    static const std::vector<std::vector<WeaponShape>> shapes = {
        {},
        // 1 flash camera
        {{'r', {-130, -62, 130, 80, 18}, Dark}, {'r', {-110, -92, -40, -62, 8}, Whitish},
         {'e', {10, 10, 58, 58}, 0x202028}, {'e', {10, 10, 36, 36}, 0x7FB2E8}, {'e', {90, -35, 16, 12}, Yellow}},
        // 2 marshmallow gun
        {{'r', {-140, -60, 150, 0, 14}, Pink}, {'p', {70, 0, 140, 0, 115, 95, 45, 95}, Purple},
         {'e', {-170, -30, 34, 30}, Whitish}, {'e', {-190, 55, 26, 24}, Whitish}},
        // 3 wooden sword
        {{'p', {-215, 0, -170, -26, 70, -26, 70, 26, -170, 26}, Wood}, {'r', {70, -70, 96, 70, 8}, DarkWood},
         {'r', {96, -18, 190, 18, 8}, DarkWood}, {'e', {200, 0, 20, 20}, Wood}},
        // 4 bow n arrow
        {{'l', {60, -100, 120, 0, 18}, DarkWood}, {'l', {120, 0, 60, 100, 18}, DarkWood}, {'l', {60, -100, 60, 100, 4}, Whitish},
         {'l', {-170, 0, 160, 0, 12}, Wood}, {'p', {-215, 0, -165, -30, -165, 30}, Steel},
         {'p', {150, 0, 200, -36, 215, -36, 180, 0, 215, 36, 200, 36}, Red}},
        // 5 hair dryer
        {{'r', {-200, -45, 20, 25, 16}, Pink}, {'e', {60, -10, 80, 70}, Pink}, {'e', {60, -10, 30, 30}, Dark},
         {'p', {20, 40, 90, 40, 70, 100, 10, 100}, Purple}},
        // 6 bottle rocket
        {{'l', {-200, 60, 140, 60, 10}, Wood}, {'r', {-80, -10, 120, 40, 10}, Red},
         {'p', {-80, -10, -150, 15, -80, 40}, Whitish}, {'p', {120, -10, 170, -45, 170, 95, 120, 40}, Yellow}},
        // 7 boombox
        {{'l', {-110, -100, 110, -100, 12}, Dark}, {'r', {-200, -80, 200, 95, 18}, 0x4A5266},
         {'e', {-105, 20, 60, 60}, Dark}, {'e', {105, 20, 60, 60}, Dark}, {'e', {-105, 20, 26, 26}, Steel},
         {'e', {105, 20, 26, 26}, Steel}, {'r', {-40, -60, 40, -25, 6}, 0x9FE0A0}},
        // 8 electric guitar
        {{'e', {-120, 30, 80, 65}, Red}, {'e', {-40, 20, 60, 50}, Red}, {'r', {-10, -8, 180, 14, 6}, DarkWood},
         {'r', {170, -28, 215, 34, 8}, Dark}, {'e', {-90, 30, 22, 22}, Dark}},
        // 9 boomerang
        {{'l', {-170, 70, 0, -70, 56}, Orange}, {'l', {0, -70, 170, 70, 56}, Orange}},
        // 10 slingshot
        {{'l', {0, 100, 0, 10, 26}, DarkWood}, {'l', {0, 10, -80, -90, 24}, DarkWood}, {'l', {0, 10, 80, -90, 24}, DarkWood},
         {'l', {-80, -90, 80, -90, 8}, Red}},
        // 11 squeaky hammer
        {{'l', {-40, -40, 160, 90, 26}, Yellow}, {'r', {-170, -100, 40, 10, 30}, Red}, {'r', {-190, -80, -150, -10, 12}, Yellow},
         {'r', {20, -80, 60, -10, 12}, Yellow}},
        // 12 bubble gum
        {{'e', {40, -5, 105, 100}, Pink}, {'e', {10, -40, 30, 22}, 0xFBC2E0}, {'r', {-200, 30, -60, 95, 10}, Whitish},
         {'r', {-200, 30, -130, 95, 8}, Pink}},
        // 13 water pistol
        {{'r', {-150, -60, 130, 0, 16}, Blue}, {'r', {-190, -50, -150, -12, 6}, Orange}, {'p', {50, 0, 120, 0, 95, 95, 25, 95}, Blue},
         {'e', {30, -75, 40, 22}, Orange}},
        // 14 mega soaker
        {{'r', {-210, -30, 170, 30, 14}, Green}, {'e', {-20, -65, 70, 34}, Orange}, {'p', {80, 30, 150, 30, 130, 100, 60, 100}, Green},
         {'r', {-150, 30, -30, 62, 10}, Orange}},
        // 15 dog doo
        {{'e', {0, 70, 110, 34}, 0x6B4226}, {'e', {0, 25, 80, 32}, 0x7B4E2C}, {'e', {0, -20, 52, 28}, 0x8A5A33},
         {'p', {-20, -40, 10, -100, 30, -40}, 0x8A5A33}},
        // 16 boxing gloves
        {{'e', {-90, -10, 80, 80}, Red}, {'r', {-150, 50, -30, 100, 10}, Whitish}, {'e', {90, -10, 80, 80}, Red},
         {'r', {30, 50, 150, 100, 10}, Whitish}},
        // 17 paper airplane
        {{'p', {-210, 10, 210, -60, -60, 100}, Whitish}, {'p', {-210, 10, 210, -60, -40, 30}, 0xC8D8F0}},
        // 18 confetti popper
        {{'p', {-200, 60, 20, -40, 20, 100}, Purple}, {'r', {50, -90, 72, -68, 4}, Yellow}, {'r', {100, -40, 122, -18, 4}, Green},
         {'r', {70, 20, 92, 42, 4}, Blue}, {'r', {150, -80, 172, -58, 4}, Red}, {'r', {160, 10, 182, 32, 4}, Pink}},
        // 19 soda can
        {{'r', {-60, -95, 60, 100, 20}, Red}, {'e', {0, -85, 58, 14}, Steel}, {'r', {-60, -20, 60, 30, 0}, Whitish}},
        // 20 mom's pie
        {{'e', {0, 30, 200, 70}, 0xB87A3A}, {'e', {0, 10, 190, 60}, 0xE8B46A}, {'l', {-100, 10, 100, 10, 10}, 0xB87A3A},
         {'l', {0, -35, 0, 55, 10}, 0xB87A3A}},
        // 21 firecrackers
        {{'r', {-150, -40, -70, 100, 8}, Red}, {'r', {-40, -50, 40, 100, 8}, Red}, {'r', {70, -40, 150, 100, 8}, Red},
         {'l', {-110, -40, -120, -90, 6}, Dark}, {'l', {0, -50, 0, -100, 6}, Dark}, {'l', {110, -40, 120, -90, 6}, Dark}},
        // 22 baseball bat
        {{'p', {-210, -10, -120, -14, 150, -40, 190, 0, 150, 40, -120, 14, -210, 10}, Wood}, {'e', {-210, 0, 14, 24}, DarkWood}},
        // 23 bowling ball
        {{'e', {0, 0, 100, 100}, 0x2A3C8C}, {'e', {-30, -40, 14, 14}, Dark}, {'e', {10, -55, 14, 14}, Dark},
         {'e', {-10, -10, 16, 16}, Dark}},
        // 24 water balloon
        {{'e', {0, -10, 85, 90}, Blue}, {'p', {-14, 90, 14, 90, 0, 75}, Blue}, {'e', {-30, -45, 20, 14}, 0x9CC4F4}},
        // 25 mortar launcher
        {{'p', {-60, 30, 120, -95, 160, -45, -10, 80}, 0x4A6A3A}, {'r', {-160, 50, 60, 100, 10}, Dark}},
        // 26 pillow
        {{'r', {-180, -80, 180, 80, 50}, 0xE8E4FA}, {'l', {-160, -70, 160, -70, 6}, 0xB8B0E0}},
        // 27 cymbal
        {{'e', {0, 20, 200, 45}, 0xE0B040}, {'e', {0, 5, 40, 22}, 0xC89830}, {'l', {0, -15, 0, -70, 10}, Dark}},
        // 28 snowball
        {{'e', {0, 0, 95, 95}, 0xF0F6FF}, {'e', {-30, -35, 28, 20}, Whitish}},
        // 29 fastball
        {{'e', {0, 0, 100, 100}, Whitish}, {'l', {-50, -85, -30, 85, 6}, Red}, {'l', {50, -85, 30, 85, 6}, Red}},
        // 30 toaster
        {{'r', {-40, -100, 60, -30, 12}, 0xE0B070}, {'r', {-160, -60, 160, 100, 30}, Steel}, {'r', {-70, -60, 90, -45, 4}, Dark},
         {'r', {160, 0, 200, 20, 4}, Dark}},
        // 31 frisbee
        {{'e', {0, 0, 200, 70}, Red}, {'o', {0, 0, 140, 12}, 0xF07060}},
        // 32 pinwheel
        {{'l', {0, 0, 0, 100, 12}, Wood}, {'p', {0, 0, -100, -100, 0, -100}, Red}, {'p', {0, 0, 100, -100, 100, 0}, Blue},
         {'p', {0, 0, 100, 100, 0, 100}, Yellow}, {'p', {0, 0, -100, 100, -100, 0}, Green}},
        // 33 laser pointer
        {{'l', {-210, 0, 0, 0, 8}, 0xFF3030}, {'r', {0, -22, 200, 22, 12}, Dark}, {'e', {0, 0, 10, 10}, 0xFF3030}},
        // 34 light-up shoes
        {{'p', {-200, 60, -200, -40, -90, -60, -40, 0, 180, 20, 200, 60, 200, 90, -200, 90}, Blue},
         {'e', {-140, 80, 14, 10}, Yellow}, {'e', {-60, 80, 14, 10}, Pink}, {'e', {20, 80, 14, 10}, Green},
         {'e', {100, 80, 14, 10}, Yellow}},
        // 35 gumball machine
        {{'e', {0, -30, 85, 70}, 0xCFE8F4}, {'e', {-25, -40, 14, 14}, Red}, {'e', {20, -55, 14, 14}, Yellow},
         {'e', {10, -10, 14, 14}, Blue}, {'e', {-30, 0, 14, 14}, Green}, {'p', {-70, 30, 70, 30, 90, 100, -90, 100}, Red}},
        // 36 narf gun
        {{'r', {-180, -55, 140, 0, 14}, Orange}, {'r', {-120, -55, 20, -30, 6}, Blue}, {'p', {60, 0, 130, 0, 105, 95, 35, 95}, Blue},
         {'p', {-215, -28, -180, -50, -180, -5}, Yellow}},
        // 37 potato cannon
        {{'r', {-200, -40, 80, 0, 10}, 0x9AA0A6}, {'r', {60, -60, 170, 40, 20}, 0x9AA0A6}, {'l', {140, 40, 160, 100, 12}, Dark},
         {'e', {-140, -75, 40, 24}, 0xB08850}},
        // 38 magnifying glass
        {{'o', {-50, -20, 85, 20}, Dark}, {'e', {-50, -20, 65, 65}, 0xBFE0F4}, {'l', {10, 40, 130, 100, 24}, DarkWood}},
        // 39 football pads
        {{'e', {-95, 0, 95, 70}, Blue}, {'e', {95, 0, 95, 70}, Blue}, {'r', {-45, -40, 45, 60, 20}, Whitish}},
        // 40 trumpet
        {{'l', {-200, 0, 100, 0, 16}, Yellow}, {'p', {100, -8, 210, -70, 210, 70, 100, 8}, Yellow},
         {'r', {-100, -50, -10, -10, 8}, Yellow}, {'l', {-80, -50, -80, -80, 10}, 0xB08820}, {'l', {-55, -50, -55, -80, 10}, 0xB08820},
         {'l', {-30, -50, -30, -80, 10}, 0xB08820}},
        // 41 kite
        {{'p', {-60, -100, 20, -20, -60, 60, -140, -20}, Red}, {'l', {-60, -100, -60, 60, 6}, Dark},
         {'l', {-60, 60, 200, 90, 6}, Dark}, {'p', {60, 62, 90, 80, 60, 98}, Yellow}, {'p', {140, 72, 170, 90, 140, 108}, Blue}},
    };
    static const std::vector<WeaponShape> none;
    return weapon > 0 && size_t(weapon) < shapes.size() ? shapes[size_t(weapon)] : none;
}

void WeaponPicture(PictureCanvas& c, int32_t weapon, double ox, double oy)
{
    constexpr double Rim = 8;
    constexpr uint32_t RimColour = 0x1E1E24;
    const std::vector<WeaponShape>& shapes = WeaponShapes(weapon);
    auto points = [&](const std::vector<double>& v) {
        std::vector<std::pair<double, double>> out;
        for (size_t k = 0; k + 1 < v.size(); k += 2) out.emplace_back(ox + v[k], oy + v[k + 1]);
        return out;
    };
    for (int pass = 0; pass < 2; ++pass) {
        const double grow = pass == 0 ? Rim : 0;
        for (const WeaponShape& s : shapes) {
            const uint32_t colour = pass == 0 ? RimColour : s.colour;
            const std::vector<double>& v = s.v;
            switch (s.kind) {
            case 'l': c.Line(ox + v[0], oy + v[1], ox + v[2], oy + v[3], v[4] + 2 * grow, colour);
                if (grow > 0) {
                    c.Ellipse(ox + v[0], oy + v[1], v[4] / 2 + grow, v[4] / 2 + grow, colour);
                    c.Ellipse(ox + v[2], oy + v[3], v[4] / 2 + grow, v[4] / 2 + grow, colour);
                }
                break;
            case 'e': c.Ellipse(ox + v[0], oy + v[1], v[2] + grow, v[3] + grow, colour); break;
            case 'o': c.Ring(ox + v[0], oy + v[1], v[2] + grow, v[3] + 2 * grow, colour); break;
            case 'r':
                c.RoundRect(ox + v[0] - grow, oy + v[1] - grow, ox + v[2] + grow, oy + v[3] + grow, v[4] + grow, colour);
                break;
            case 'p': {
                const auto poly = points(v);
                c.Polygon(poly, colour);
                if (grow > 0)
                    for (size_t k = 0; k < poly.size(); ++k) {
                        const auto& a = poly[k];
                        const auto& b = poly[(k + 1) % poly.size()];
                        c.Line(a.first, a.second, b.first, b.second, 2 * grow, colour);
                        c.Ellipse(a.first, a.second, grow, grow, colour);
                    }
                break;
            }
            default: break;
            }
        }
    }
    // Nothing past the room given to a picture.
    for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x)
            if (std::abs(x + 0.5 - ox) > WepsHalfWidth || std::abs(y + 0.5 - oy) > WepsHalfHeight)
                c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)] = 0;
}

// A weapon choice's sticker sheet: paper with a margin all round, the lower
// one wider, and a faint shade under its lower edge.
void StickerSheet(PictureCanvas& c)
{
    const double right = c.Width() - 12, bottom = c.Height() - StickerSheetMargin;
    c.RoundRect(16, 18, right + 4, bottom + 8, 34, 0x000000, 0.25);
    c.RoundRect(12, 12, right, bottom, 30, Paper);
}

// A sheet of paper with a title and lines of text below it, left aligned.
void Sheet(Painting& p, const std::string& title, const std::vector<std::string>& lines, double top, double size)
{
    PictureCanvas& c = p.canvas;
    c.RoundRect(0, 0, c.Width(), c.Height(), 18, Paper);
    c.Rect(0, 0, c.Width(), 10, InkRed, 0.8);
    p.text.Draw(c, title, c.Width() / 2.0, top, size * 1.8, InkRed, c.Width() - 60);
    double y = top + size * 2.4;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '#')
            p.text.Draw(c, line.substr(1), 50, y, size * 1.1, InkBlue, c.Width() - 100, true, -1);
        else if (!line.empty())
            p.text.Draw(c, line, 50, y, size, Ink, c.Width() - 100, false, -1);
        y += line.empty() ? size * 0.6 : size * 1.45;
    }
}

// Rows of "what: how", the how in bold.
std::vector<std::string> Rows(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::vector<std::string> lines;
    for (const auto& [what, how] : rows) lines.push_back(what + ":  " + how);
    return lines;
}

const std::vector<std::string> GoalLines = {
    "#THE GOAL",
    "Defend the house against waves of enemies,",
    "night and day. Up to four players: the",
    "computer plays the empty slots. Presents",
    "hold weapons; between waves you choose a",
    "weapon or a superpower. A player who goes",
    "down is brought back by a teammate who",
    "stands close: the match is lost when every",
    "player is down.",
    "",
    "#THE CONTROLS"};

// A label on a dark plate, for diagrams drawn over the game.
void Label(Painting& p, double x, double y, const std::string& text, double size)
{
    const double w = p.text.Measure(text, size) + size;
    p.canvas.RoundRect(x - w / 2, y - size * 0.8, x + w / 2, y + size * 0.8, size * 0.5, 0x101418, 0.8);
    p.text.Draw(p.canvas, text, x, y, size, White);
}

// A title in big letters with a dark outline, see-through around it.
void Title(Painting& p, const std::string& text, uint32_t fill, double size)
{
    PictureCanvas& c = p.canvas;
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    for (int dy = -4; dy <= 4; dy += 2)
        for (int dx = -4; dx <= 4; dx += 2) p.text.Draw(c, text, cx + dx, cy + dy, size, 0x1A1410, c.Width() - 20);
    p.text.Draw(c, text, cx, cy, size, fill, c.Width() - 20);
}

// The tutorial's skip prompt (94 x 64): the button or key above the word.
void AdvanceBadge(Painting& p, const std::string& which)
{
    PictureCanvas& c = p.canvas;
    c.RoundRect(0, 0, c.Width(), c.Height(), 14, 0x101418, 0.85);
    const double cx = c.Width() / 2.0;
    if (which == "A")
        PadButton(p, cx, 22, 18, "A", PadA);
    else if (which == "cross")
        PsButton(p, cx, 22, 18, "cross");
    else
        Key(p, 8, 3, c.Width() - 8, 42, which);
    p.text.Draw(c, "next", cx, 52, 17, White, c.Width() - 8);
}

// A choice screen's banner (origin row 416): a ground from row 120 to 40
// above the bottom, inset `inset` at the sides, its lower edge trimmed. With
// two extra rows of icons the screen lowers it by 270, and the caption at
// 50 and the top row of icons still lie on it.
void ChoiceBanner(Painting& p, double inset, uint32_t ground, uint32_t trim)
{
    PictureCanvas& c = p.canvas;
    const double left = inset, right = c.Width() - inset, bottom = c.Height() - 40;
    c.RoundRect(left, 120, right, bottom, 40, ground, 0.95);
    for (int32_t y = int32_t(bottom) - 14; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x) {
            uint32_t& pixel = c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)];
            if (pixel >> 24) pixel = (pixel & 0xFF000000u) | trim;
        }
}

// Sets every pixel from a function of its centre (x + 0.5, y + 0.5) that
// gives the colour and the opacity (0..1).
template <class Shade>
void ShadeEach(PictureCanvas& c, Shade shade)
{
    for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x) {
            uint32_t rgb = 0;
            const double a = std::clamp(shade(x + 0.5, y + 0.5, &rgb), 0.0, 1.0);
            c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)] = uint32_t(std::lround(a * 255.0)) << 24 | rgb;
        }
}

// White over the whole canvas, as opaque at each pixel as `opacity` says
// (0..1) from its distance to the centre in half-widths and its angle.
template <class Opacity>
void WhiteAroundTheCentre(PictureCanvas& c, Opacity opacity)
{
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    ShadeEach(c, [&](double x, double y, uint32_t* rgb) {
        *rgb = White;
        return opacity(std::hypot(x - cx, y - cy) / cx, std::atan2(y - cy, x - cx));
    });
}

// One shop item's picture (32 x 32, drawn at 3 to 4 times over a dark
// hexagon): the character's animal, the map's tile with its number, the
// wearable itself.
void ShopItem(Painting& p)
{
    PictureCanvas& c = p.canvas;
    constexpr uint32_t Dark = 0x181818, Orange = 0xF08A1C;
    switch (p.frame) {
    case 1:  // ducky
        c.Ellipse(17, 22, 11, 7, 0xF5D22A);
        c.Ellipse(12, 12, 7, 7, 0xF5D22A);
        c.Polygon({{3, 11}, {7, 9}, {7, 15}}, Orange);
        c.Ellipse(11, 10, 1.5, 1.5, Dark);
        c.Polygon({{20, 18}, {29, 15}, {25, 23}}, 0xE0B818);
        break;
    case 2:  // lion
        for (int k = 0; k < 12; ++k)
            c.Ellipse(16 + 10.5 * std::cos(M_PI / 6 * k), 16 + 10.5 * std::sin(M_PI / 6 * k), 4.5, 4.5, 0xA0561C);
        c.Ellipse(16, 16, 10, 10, 0xA0561C);
        c.Ellipse(16, 16.5, 7.5, 7.5, 0xF2B84A);
        c.Ellipse(13, 14, 1.3, 1.3, Dark);
        c.Ellipse(19, 14, 1.3, 1.3, Dark);
        c.Polygon({{14, 18}, {18, 18}, {16, 20.5}}, 0x5A2A10);
        break;
    case 3:  // turtle
        c.Ellipse(27, 17, 4, 3.5, 0x7AC070);
        for (double lx : {9.0, 21.0})
            for (double ly : {10.0, 24.0}) c.Ellipse(lx, ly, 3, 3, 0x7AC070);
        c.Ellipse(15, 17, 11, 8, 0x2E7A3C);
        c.Ring(15, 17, 11, 1.5, 0x1A4A22);
        c.Ellipse(15, 17, 3.5, 3, 0x5AB05A);
        c.Ellipse(28, 16, 0.9, 0.9, Dark);
        break;
    case 4:  // shark
        c.Ellipse(16, 20, 13, 6, 0x6A88A8);
        c.Ellipse(16, 22.5, 10, 3, 0xE8EEF4);
        c.Polygon({{12, 15}, {17, 4}, {20, 15}}, 0x6A88A8);
        c.Polygon({{2, 14}, {5, 20}, {2, 26}}, 0x6A88A8);
        c.Ellipse(24, 18.5, 1.2, 1.2, Dark);
        for (int k = 0; k < 3; ++k) c.Polygon({{23.0 + 1.6 * k, 22}, {24.6 + 1.6 * k, 22}, {23.8 + 1.6 * k, 23.6}}, White);
        break;
    case 5:  // dragon
        c.Polygon({{4, 8}, {12, 14}, {6, 20}}, 0x2A7A2A);
        c.Polygon({{28, 8}, {20, 14}, {26, 20}}, 0x2A7A2A);
        c.Polygon({{11, 8}, {13, 2}, {15, 8}}, 0xE6DEC8);
        c.Polygon({{17, 8}, {19, 2}, {21, 8}}, 0xE6DEC8);
        c.Ellipse(16, 14, 7, 7, 0x3FA83F);
        c.Ellipse(16, 22, 6, 5, 0x3FA83F);
        c.Ellipse(13, 13, 1.5, 1.5, 0xF0D020);
        c.Ellipse(19, 13, 1.5, 1.5, 0xF0D020);
        c.Polygon({{13, 27}, {16, 31}, {19, 27}}, 0xF07A20);
        break;
    case 6:  // the maps, by their numbers on the map page
    case 7:
    case 8: {
        const uint32_t rim[] = {0x3FA83F, 0xF2B705, 0x8A4AD0};
        c.RoundRect(2, 2, 30, 30, 5, rim[p.frame - 6]);
        c.RoundRect(5, 5, 27, 27, 3, White);
        p.text.Draw(c, std::to_string(p.frame - 4), 16, 16, 20, Dark);
        break;
    }
    case 9:  // hairbow
        c.Polygon({{15, 16}, {3, 7}, {3, 25}}, 0xFF5AAA);
        c.Polygon({{17, 16}, {29, 7}, {29, 25}}, 0xFF5AAA);
        c.Ellipse(16, 16, 3.5, 3.5, 0xC8287A);
        break;
    case 10:  // nerd glasses, taped in the middle
        c.RoundRect(2, 10, 14, 21, 2, Dark);
        c.RoundRect(18, 10, 30, 21, 2, Dark);
        c.RoundRect(4.5, 12.5, 11.5, 18.5, 1, 0xBFE0F0);
        c.RoundRect(20.5, 12.5, 27.5, 18.5, 1, 0xBFE0F0);
        c.Rect(13, 12, 19, 15, Dark);
        c.Rect(14.5, 10.5, 17.5, 16.5, White);
        break;
    case 11:  // party hat
        c.Polygon({{16, 4}, {26, 29}, {6, 29}}, 0x2F9CE0);
        c.Polygon({{13.2, 11}, {18.8, 11}, {20.4, 15}, {11.6, 15}}, 0xF0C419);
        c.Polygon({{10, 19}, {22, 19}, {23.6, 23}, {8.4, 23}}, 0xF0C419);
        c.Ellipse(16, 4, 3.5, 3.5, 0xFF5AAA);
        break;
    case 12:  // sunglasses
        c.Rect(2, 11, 30, 13.5, Dark);
        c.Ellipse(9, 16, 6.5, 5, Dark);
        c.Ellipse(23, 16, 6.5, 5, Dark);
        c.Ellipse(7, 14.5, 1.8, 1.2, 0x8090A0);
        c.Ellipse(21, 14.5, 1.8, 1.2, 0x8090A0);
        break;
    case 13:  // mohawk on a bald head
        c.Ellipse(16, 24, 11, 8, 0xE8B48C);
        for (int k = 0; k < 5; ++k) c.Polygon({{9.0 + 3 * k, 18}, {10.5 + 3 * k, 3}, {13.0 + 3 * k, 18}}, 0xE02A6A);
        break;
    case 14:  // crown
        c.Polygon({{3, 27}, {3, 9}, {10, 17}, {16, 5}, {22, 17}, {29, 9}, {29, 27}}, PadY);
        c.Rect(3, 23, 29, 27, 0xC9A020);
        c.Ellipse(16, 17, 2.5, 2.5, 0xE02A2A);
        c.Ellipse(9, 21, 1.8, 1.8, 0x2F74E0);
        c.Ellipse(23, 21, 1.8, 1.8, 0x2F74E0);
        break;
    case 15:  // 3D glasses: red and cyan
        c.RoundRect(1, 9, 31, 23, 3, White);
        c.RoundRect(3.5, 11.5, 14, 20.5, 1.5, 0xE02A2A);
        c.RoundRect(18, 11.5, 28.5, 20.5, 1.5, 0x30D0E8);
        c.Polygon({{14, 23}, {18, 23}, {16, 19}}, Black, 0);
        break;
    default: break;
    }
}

// TV static: grey noise over the whole image, opaque, a different pattern
// for each seed.
void Static(PictureCanvas& c, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 12345u;
    for (uint32_t& pixel : c.image.pixels) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        const uint32_t level = 40 + state % 200;
        pixel = 0xFF000000u | level << 16 | level << 8 | level;
    }
}

// A disc of `rgb` touching the image's edges, `opacity` opaque at its
// middle, with a soft rim `rim` pixels wide, clear outside.
void SoftDisc(PictureCanvas& c, uint32_t rgb, double opacity, double rim)
{
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = std::min(cx, cy);
    ShadeEach(c, [&](double x, double y, uint32_t* out) {
        *out = rgb;
        return opacity * std::clamp((r - std::hypot(x - cx, y - cy)) / rim, 0.0, 1.0);
    });
}

// A colour scaled by a level 0..1, channel by channel.
uint32_t Scaled(uint32_t rgb, double level)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(((rgb >> shift) & 0xFF) * std::clamp(level, 0.0, 1.0))) << shift;
    return out;
}

// Smooth value noise in 0..1 with the given cell size, the same for a seed.
double ValueNoise(double x, double y, double cell, uint32_t seed)
{
    auto at = [&](int32_t i, int32_t j) {
        uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u ^ seed * 83492791u;
        h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
        return (h & 0xFFFF) / 65535.0;
    };
    const double fx = x / cell, fy = y / cell;
    const int32_t i = int32_t(std::floor(fx)), j = int32_t(std::floor(fy));
    const double tx = fx - i, ty = fy - j;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * sx;
    const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * sx;
    return top + (bottom - top) * sy;
}

// The spawn portal's swirl (frame k of 8): four arms winding into a dark eye,
// turned an eighth of the way from one arm to the next each frame. The
// portal draws it darkening what lies behind (the scene times one minus the
// texel's colour) with the alpha test on: the arms are light, so the scene
// shows through them dark violet, fading to black (no change) at their
// edges; between them and past the rim the picture is clear.
void PortalSwirl(PictureCanvas& c, int32_t frame)
{
    constexpr int Arms = 4;
    constexpr uint32_t Arm = 0x90F070;  // the scene times (0.44, 0.06, 0.56): dark violet
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, radius = std::min(cx, cy) - 2;
    ShadeEach(c, [&](double x, double y, uint32_t* rgb) {
        const double r = std::hypot(x - cx, y - cy) / radius, angle = std::atan2(y - cy, x - cx);
        if (r >= 1) return 0.0;
        const double phase = Arms * angle - 2 * M_PI * 1.6 * r + 2 * M_PI * frame / 8.0;
        const double arm = std::pow(0.5 + 0.5 * std::cos(phase), 2.5);
        const double rim = std::clamp((1 - r) / 0.25, 0.0, 1.0), core = std::clamp(r / 0.12, 0.0, 1.0);
        const double eye = std::clamp((0.16 - r) / 0.06, 0.0, 1.0);
        const double level = std::max(arm * rim * (0.35 + 0.65 * core), eye);
        if (level < 0.04) return 0.0;
        *rgb = Scaled(Arm, level);
        return 1.0;
    });
}

// A healing sparkle: a four-pointed star, white at its heart and green
// towards its points, in a soft green glow, clear around it.
void HealSparkle(PictureCanvas& c)
{
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = std::min(cx, cy);
    ShadeEach(c, [&](double x, double y, uint32_t* rgb) {
        const double dx = std::abs(x - cx) / r, dy = std::abs(y - cy) / r, d = std::hypot(dx, dy);
        // The star: thin along the axes, its points at the edges' middles.
        const double star = std::clamp(1.0 - (dx * dy * 5 + d * 1.0), 0.0, 1.0);
        const double glow = 0.55 * std::clamp(1.0 - d / 0.7, 0.0, 1.0);
        const double a = std::max(star, glow);
        const double white = std::clamp((star - 0.5) / 0.35, 0.0, 1.0);
        *rgb = Scaled(0xFFFFFF, white) + Scaled(0x58E070, 1.0 - white);
        return a < 0.03 ? 0.0 : a;
    });
}

// A music note (1: a quaver, 2: two quavers beamed, 3: a crotchet with a
// sharp), white with a dark rim, clear around it.
void MusicNote(PictureCanvas& c, int kind)
{
    const uint32_t Rim = 0x1E1A2A, Ink = 0xFFFFFF;
    for (int pass = 0; pass < 2; ++pass) {
        const double g = pass == 0 ? 3 : 0;
        const uint32_t colour = pass == 0 ? Rim : Ink;
        auto head = [&](double hx, double hy) { c.Ellipse(hx, hy, 9 + g, 6.5 + g, colour); };
        auto stem = [&](double sx, double top, double bottom) { c.Rect(sx - 2 - g, top - g, sx + 2 + g, bottom + g, colour); };
        switch (kind) {
        case 1:
            head(24, 48);
            stem(31, 10, 47);
            c.Polygon({{29 - g, 8 - g}, {48 + g, 24}, {46 + g, 32 + g}, {31, 20}}, colour);
            break;
        case 2:
            head(15, 50);
            head(45, 44);
            stem(22, 16, 49);
            stem(52, 10, 43);
            c.Polygon({{20 - g, 14 - g}, {54 + g, 6 - g}, {54 + g, 16 + g}, {20 - g, 24 + g}}, colour);
            break;
        default:
            head(36, 48);
            stem(43, 8, 47);
            for (double sy : {22.0, 32.0}) c.Rect(4 - g, sy - g, 24 + g, sy + 3 + g, colour);
            for (double sx : {9.0, 17.0}) c.Rect(sx - g, 14 - g, sx + 3 + g, 42 + g, colour);
            break;
        }
    }
}

// Stink rising from a dog dropping: three wavy green strands, thick and
// dense at the bottom, thinning and fading towards the top, clear between.
void Fumes(PictureCanvas& c)
{
    const double w = c.Width(), h = c.Height();
    ShadeEach(c, [&](double x, double y, uint32_t* rgb) {
        const double up = 1.0 - y / h;  // 0 at the bottom, 1 at the top
        double a = 0;
        for (int k = 0; k < 3; ++k) {
            const double centre = w * (0.25 + 0.25 * k) + w * 0.09 * std::sin(up * 2 * M_PI * 1.3 + k * 2.1);
            const double half = w * (0.075 - 0.035 * up);
            a = std::max(a, std::clamp((half - std::abs(x - centre)) / 2.0, 0.0, 1.0));
        }
        a *= 0.85 * std::clamp((1.0 - up) / 0.35, 0.0, 1.0) * std::clamp(up / 0.06, 0.0, 1.0);
        *rgb = 0x8BC34A;
        return a;
    });
}

// The portal's dust (the texture of its puffs, spheres): a mottled violet
// grey, opaque.
void PortalDust(PictureCanvas& c)
{
    ShadeEach(c, [&](double x, double y, uint32_t* rgb) {
        const double n = 0.6 * ValueNoise(x, y, 8, 7) + 0.4 * ValueNoise(x, y, 3, 11);
        *rgb = Scaled(0xB8A8D8, 0.55 + 0.45 * n);
        return 1.0;
    });
}

// The menu TV's portrait (frame k of 12): a figure's head and shoulders in
// deep blues on black. Its eyes look left, ahead and right, it blinks in
// frames 5 and 10, and its mouth opens and shuts as it talks.
void TvPortrait(PictureCanvas& c, int32_t frame)
{
    constexpr uint32_t Figure = 0x020628, Feature = 0x040A3C, Shade = 0x01031A;
    const double w = c.Width(), h = c.Height(), cx = w / 2;
    c.Rect(0, 0, w, h, TvDark);
    c.Ellipse(cx, h + 6, w * 0.42, h * 0.34, Figure);  // shoulders
    c.Rect(cx - w * 0.08, h * 0.55, cx + w * 0.08, h * 0.8, Shade);  // neck
    const double headY = h * 0.42, headRx = w * 0.2, headRy = h * 0.3;
    c.Ellipse(cx, headY, headRx, headRy, Figure);
    const int32_t k = ((frame % 12) + 12) % 12;
    const double look = k < 4 ? -2.5 : k < 8 ? 0 : 2.5;  // left, ahead, right
    const bool blink = k == 5 || k == 10;
    for (const double side : {-1.0, 1.0}) {
        const double ex = cx + side * headRx * 0.45;
        if (blink) {
            c.Rect(ex - 5, headY - 4, ex + 5, headY - 2.5, Feature);
        } else {
            c.Ellipse(ex, headY - 3, 5, 4, Feature);
            c.Ellipse(ex + look, headY - 3, 2, 2, Shade);
        }
    }
    const double open = (k % 3 == 0) ? 0.5 : (k % 3 == 1) ? 3.5 : 2;
    c.RoundRect(cx - 6, headY + headRy * 0.5 - open / 2, cx + 6, headY + headRy * 0.5 + open / 2 + 1, 1, Feature);
    for (int32_t y = k % 4; y < c.Height(); y += 4) c.Rect(0, y, w, y + 1, TvLine, 0.6);
}

// The title sign over the achievements wall: "THE WALL" in light capitals on
// a dark wooden board with a lighter rim, hung on two cords (clear above the
// board but for them).
void WallTitle(Painting& p)
{
    PictureCanvas& c = p.canvas;
    const double w = c.Width(), h = c.Height(), top = h * 0.22, board = h - top;
    for (const double x : {w * 0.2, w * 0.8}) c.Line(x, 0, x, top + 2, std::max(2.0, h * 0.05), 0x2A2018);
    c.RoundRect(0, top, w, h, board * 0.18, 0xB08050);
    c.RoundRect(board * 0.08, top + board * 0.08, w - board * 0.08, h - board * 0.08, board * 0.12, 0x4A2E1A);
    for (int32_t y = int32_t(top + board * 0.2); y < h - board * 0.1; y += int32_t(std::max(2.0, board / 7)))
        c.Rect(board * 0.12, y, w - board * 0.12, y + 1, 0x3A2212, 0.6);
    p.text.Draw(c, "THE WALL", w / 2, top + board / 2, board * 0.62, 0xF3EAD2, w - board * 0.5);
}

// The tree line standing round the forest: dark firs of a few heights side
// by side, their feet filling the bottom rows, clear above their tips and
// along the very bottom row. The walls repeat it, so the filtering at a
// wall's top edge takes in the picture's bottom row too: opaque, it laid a
// dark line along the top of every wall, against the sky. Clear, it leaves
// a slit under a texel high at the wall's foot on the ground, through which
// only the ground behind shows.
void TreeLine(PictureCanvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.Rect(0, h * 0.8, w, h - 1, 0x1E3A1E);
    const double firs[][3] = {{0.1, 0.35, 0.16}, {0.32, 0.12, 0.2}, {0.55, 0.3, 0.17}, {0.78, 0.05, 0.22}, {1.0, 0.35, 0.16}};
    for (const auto& f : firs)
        for (const double shift : {0.0, -1.0}) {
            const double x = (f[0] + shift) * w, top = f[1] * h, half = f[2] * w;
            c.Polygon({{x, top}, {x + half, h * 0.85}, {x - half, h * 0.85}}, f[1] < 0.2 ? 0x1F4A24 : 0x2A5A2C);
        }
}

// ---- The grounds, the water and the rock the world drawing lays --------------

// The world drawing lays each ground, its water and its rock once over its
// whole floor or wall, hundreds or thousands of units across, so whatever
// pattern a picture has is stretched over all of that: a weave of 8-texel
// squares on a 64 x 64 became a board of squares 320 to 640 units wide. These
// pictures are fine grain instead, made of cells no more than `GrainUnits`
// across where they are drawn, and every cell holds the same colours: the
// grain shows its shape inside a cell, and nothing coarser than a cell shows
// anywhere.
constexpr double GrainUnits = 16;

// The most texels a cell spans along a side of `texels` stretched over
// `units` on the ground, keeping it within GrainUnits.
int32_t GrainCell(int32_t texels, double units)
{
    return std::max(1, int32_t(std::floor(GrainUnits * texels / units)));
}

// A texel's own number in 0..1, the same for a place and a seed.
double TexelNoise(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16, h *= 0x7FEB352Du, h ^= h >> 15, h *= 0x846CA68Bu, h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Two colours mixed channel by channel, `t` of the way from `a` to `b`.
uint32_t Mixed(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= uint32_t(std::lround(std::clamp(ca + (cb - ca) * t, 0.0, 255.0))) << shift;
    }
    return out;
}

// Fine grain: each cell of `cw` x `ch` texels takes the colours `shade`
// gives for ranks 0 to 1 (one per texel of a whole cell, in that order, each
// rank rounded to the middle of one of `levels` steps: a few colours keep
// the archive small), laid over its texels in the order of `grain`'s values
// at them. So the grain's shape shows within a cell, and every cell holds the
// same colours; a cell the picture's edge cuts takes the colours spread over
// its fewer texels. Opaque throughout.
template <class Shade, class Grain>
void CellGrain(PictureCanvas& c, int32_t cw, int32_t ch, int32_t levels, Shade shade, Grain grain)
{
    const int32_t n = cw * ch;
    std::vector<uint32_t> shades(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k)
        shades[size_t(k)] = 0xFF000000u | shade((std::floor((k + 0.5) / n * levels) + 0.5) / levels);
    std::vector<std::pair<double, int32_t>> texels;
    for (int32_t y0 = 0; y0 < c.Height(); y0 += ch)
        for (int32_t x0 = 0; x0 < c.Width(); x0 += cw) {
            texels.clear();
            for (int32_t y = y0; y < std::min(y0 + ch, c.Height()); ++y)
                for (int32_t x = x0; x < std::min(x0 + cw, c.Width()); ++x)
                    texels.push_back({grain(x, y), y * c.Width() + x});
            std::sort(texels.begin(), texels.end());
            const size_t m = texels.size();
            for (size_t k = 0; k < m; ++k)
                c.image.pixels[size_t(texels[k].second)] = shades[(k * size_t(n) + size_t(n) / 2) / m];
        }
}

// A colour times `level` channel by channel, up to full.
uint32_t Times(uint32_t rgb, double level)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(std::min(255.0, ((rgb >> shift) & 0xFF) * level))) << shift;
    return out;
}

// A ground's fine grain: every cell of `cw` x `ch` texels is `ground` but
// for one texel of `speck`, in a place of the cell the texels' own numbers
// (`seed`) choose. From a player's eyes a ground's far texels are smaller
// than a pixel, and the nearest of them that each pixel shows changes as the
// player walks: a grain of three or four shades in every cell, neighbours up
// to 22 to 34 levels apart on the fields, changed a third of the far pixels
// at each 2-unit step, the far ground sparkling. One speck in a cell, no
// more than 8 levels off the ground's colour, leaves four in five
// neighbours alike, and what changes, changes little; the specks still show
// a lawn's tips, sand's grains or the forest's needles from the match
// camera.
void SpeckGrain(PictureCanvas& c, uint32_t ground, uint32_t speck, int32_t cw, int32_t ch, uint32_t seed)
{
    const int32_t n = cw * ch;
    CellGrain(
        c, cw, ch, n, [&](double t) { return t > 1 - 1.0 / n ? speck : ground; },
        [&](int32_t x, int32_t y) { return TexelNoise(x, y, seed); });
}

// The suburb's lawn, the camp's forest floor and the school's sand, each
// drawn once over its field (2560 square).
constexpr double FieldUnits = 2560;

// The lawn: blades' tips a little lighter.
void LawnField(PictureCanvas& c)
{
    constexpr uint32_t Lawn = 0x5AA83C;
    SpeckGrain(c, Lawn, Times(Lawn, 1.045), GrainCell(c.Width(), FieldUnits), GrainCell(c.Height(), FieldUnits), 3);
}

// Moss and low grass with fallen needles among it.
void ForestField(PictureCanvas& c)
{
    constexpr uint32_t Floor = 0x4F7A30, Needles = 0x5A6630;
    SpeckGrain(c, Floor, Mixed(Floor, Needles, 0.4), GrainCell(c.Width(), FieldUnits),
               GrainCell(c.Height(), FieldUnits), 11);
}

// Sand: a lighter grain among the tan.
void SandField(PictureCanvas& c)
{
    constexpr uint32_t Sand = 0xC8B07A;
    SpeckGrain(c, Sand, Mixed(Sand, 0xFFF4D8, 0.08), GrainCell(c.Width(), FieldUnits),
               GrainCell(c.Height(), FieldUnits), 21);
}

// Water seen from above: deep blue, the crests of small ripples a little
// lighter. It stays blue in the day's yellow light (which keeps well under
// half of a texture's blue, nearly all its green) as well as by night:
// little green in it. From the match camera its texels are a pixel or less
// across, and which of them a pixel shows changes as the camera drifts:
// crests up to 80 levels over the deep (pale blue glints) changed a quarter
// of the sea's pixels and up to two thirds of the waterfall's at each 2-unit
// step by more than 8 levels, the water crawling. The crests lie 7 levels
// over the deep in red and green and 14 in blue, which the day's light (and
// the night's) keeps to 8 or less on the screen, as the grounds' specks.
uint32_t WaterShade(double t)
{
    constexpr uint32_t Deep = 0x1A32E4, Crest = 0x2139F2;
    return Mixed(Deep, Crest, t);
}

// Ripples: a few short wave trains across each other, in texels of
// `units` each, their crests GrainUnits or less apart.
double Ripples(double x, double y, double units, uint32_t seed)
{
    constexpr double Pi = 3.14159265358979323846;
    constexpr int32_t Trains = 6;
    double sum = 0;
    for (int32_t k = 0; k < Trains; ++k) {
        const double angle = 2 * Pi * TexelNoise(k, 0, seed), length = 10 + 5 * TexelNoise(k, 1, seed);
        sum += std::sin(2 * Pi * (x * std::cos(angle) + y * std::sin(angle)) * units / length +
                        2 * Pi * TexelNoise(k, 2, seed));
    }
    return sum / Trains;
}

// The suburb's water, drawn once over a sheet 5120 by 2560: ripples, and
// the light on them in short dashes across them.
void Water(PictureCanvas& c)
{
    const double units = 5120.0 / c.Width();
    CellGrain(c, GrainCell(c.Width(), 5120), GrainCell(c.Height(), 2560), 5, WaterShade, [&](int32_t x, int32_t y) {
        const int32_t shift = int32_t(2 * TexelNoise(0, y, 33));
        return 0.4 * Ripples(x, y, units, 31) + 0.35 * TexelNoise((x + shift) / 2, y, 32) +
               0.25 * TexelNoise(x, y, 34);
    });
}

// A river's water flowing along the picture's width (`alongWidth`) or its
// height: streaks of light drawn out along the flow. `along` and `across`
// are the most units the picture spans each way where it is drawn.
void RiverFlow(PictureCanvas& c, bool alongWidth, double along, double across)
{
    const int32_t cw = GrainCell(c.Width(), alongWidth ? along : across);
    const int32_t ch = GrainCell(c.Height(), alongWidth ? across : along);
    CellGrain(c, cw, ch, 5, WaterShade, [&](int32_t x, int32_t y) {
        const int32_t a = alongWidth ? x : y, b = alongWidth ? y : x;
        // A streak: the same number over four texels along the flow, a little
        // ahead or behind from one row across to the next.
        const int32_t shift = int32_t(4 * TexelNoise(b, 0, 41));
        return 0.7 * TexelNoise((a + shift) / 4, b, 42) + 0.3 * TexelNoise(a, b, 43);
    });
}

// The rock of the camp's cliff, valley and slope and of the mountains:
// greys with a little blue, specks of darker and lighter stone within 7
// levels of each other, so that, as the water, it holds still as the match
// camera drifts (greys 40 levels apart changed 12 to 24 % of the rock's
// pixels at each 2-unit step by more than 8 levels).
void Rock(PictureCanvas& c)
{
    // Along the valley floor, 3560 long, and up the cliff face, 1000 high.
    constexpr uint32_t Dark = 0x777C87, Light = 0x7E838E;
    CellGrain(
        c, GrainCell(c.Width(), 3560), GrainCell(c.Height(), 1000), 3, [&](double t) { return Mixed(Dark, Light, t); },
        [&](int32_t x, int32_t y) { return 0.6 * TexelNoise(x, y, 51) + 0.4 * TexelNoise(x / 2, y / 3, 52); });
}

// A field's floor as the archive keeps it (backgrounds.tsv: 512 square),
// for the ground round it to take its colours along the field's edge. Its
// texels are the ground's own size (five units), edge to edge: each texel of
// the ground there shows the one field texel over it, so where the two lie
// a unit apart and fight over the depth from afar nothing changes colour.
ImageDescription FieldPicture(void (*paint)(PictureCanvas&))
{
    PictureCanvas c(512, 512);
    paint(c);
    return std::move(c.image);
}

// The ground round a play room (2560 square): the outer floor, drawn from
// half a room before the room to half a room past it each way (-1280..3840),
// is grass of about `grass` in fine grain (fainter than a field's), and
// clear wherever `beneath` holds at the texel's place in the room: there the
// world drawing lays something below the ground (the suburb's water, the
// camp's cliff and stream), which the ground's alpha test lets show through. The edge is smoothed over 4 x 4
// samples; a clear texel keeps its grass colour, so the filtered fringe
// stays green. A texel that anything the world drawing lays just over the
// ground reaches (`covered`: the field's floor 1 above it, the suburb's beach
// and its bridges' shore ends) is clear whole: a ground drawn that close
// beneath them fights them over the depth once the camera backs away (some
// 4500 off the depth's steps are a unit apart), and they hide it anyway.
// But the field's edge: the ground's clear texels and the field's floor
// cannot meet exactly (where the texture's position is interpolated over the
// ground's whole breadth it misses by up to a tenth of a texel, a slit along
// the edge showed the room's colour), so the ground stays opaque one texel
// in under the floor's edge, in the colour the floor's own picture
// (`field`, drawn once over the room) shows there: where the two fight there
// nothing changes colour.
template <class Beneath, class Covered>
void OuterGround(PictureCanvas& c, uint32_t grass, Beneath beneath, Covered covered, const ImageDescription& field)
{
    constexpr double Room = 2560, From = -Room / 2, Span = 2 * Room;
    // Its colour stays within a few levels of `grass`: round the suburb the
    // far ground runs on from its edge in that colour alone.
    SpeckGrain(c, grass, Times(grass, 1.03), GrainCell(c.Width(), Span), GrainCell(c.Height(), Span), 5);
    for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x) {
            uint32_t& p = c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)];
            int ground = 0;
            bool under = false;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = From + (x + (sx + 0.5) / 4) * Span / c.Width();
                    const double py = From + (y + (sy + 0.5) / 4) * Span / c.Height();
                    ground += !beneath(px, py);
                    under = under || covered(px, py);
                }
            p = uint32_t(under ? 0 : std::lround(ground * 255.0 / 16)) << 24 | (p & 0xFFFFFF);
            // The texel's place in the room, and whether it lies in the
            // field along its edge.
            const double x0 = From + x * Span / c.Width(), y0 = From + y * Span / c.Height();
            const double x1 = From + (x + 1) * Span / c.Width(), y1 = From + (y + 1) * Span / c.Height();
            const bool inside = x0 >= 0 && y0 >= 0 && x1 <= Room && y1 <= Room;
            if (inside && (x0 < 1 || y0 < 1 || x1 > Room - 1 || y1 > Room - 1)) {
                const int32_t fx = std::min(field.width - 1, int32_t((x0 + x1) / 2 / Room * field.width));
                const int32_t fy = std::min(field.height - 1, int32_t((y0 + y1) / 2 / Room * field.height));
                p = 0xFF000000u | (field.pixels[size_t(fy) * size_t(field.width) + size_t(fx)] & 0xFFFFFF);
            }
        }
}

// The field of a play room, whose floor the world drawing lays 1 above the
// outer ground.
bool InTheField(double x, double y)
{
    constexpr double Room = 2560;
    return x > 0 && x < Room && y > 0 && y < Room;
}

// What lies just over the suburb's ground: the field; the beach's top (0.5
// up) at the south-west corner, west of the room from 360 north of the
// corner and south of it 300 from 400 west to 400 east; and the bridges'
// decks (0.5 up) over the bank at their shore ends: the road's bridge from
// the south edge at 846, 200 wide, its first 60; the far bridge, drawn at
// (W - 360, H - 357) turned 45 degrees (its deck 200 wide from 513 to 912
// along its length), its first 80. The bank lies at most 48 wide.
bool SuburbCovered(double x, double y)
{
    constexpr double Room = 2560;
    if (InTheField(x, y)) return true;
    if (x > -400 && x < 0 && y > Room - 360 && y < Room) return true;
    if (x > -400 && x < 400 && y > Room && y < Room + 300) return true;
    if (x > 746 && x < 946 && y > Room && y < Room + 60) return true;
    const double dx = x - (Room - 360), dy = y - (Room - 357);
    const double across = (dx - dy) / std::sqrt(2.0), along = (dx + dy) / std::sqrt(2.0);
    return std::fabs(across) < 100 && along > 513 && along < 593;
}

// The suburb's water (drawn 90 below the ground from the room's middle row to
// half a room past its south edge) lies past the room's south edge, where
// the bridge crosses it and the beach runs into it, and in the bay east of
// the room south of the tree line, where the big shore rocks stand at its
// edge; a narrow bank of grass, uneven along the shore, keeps it off the
// room's edge. The sheet slides up to 8 west as it swells, and the match
// camera, looking north-east and down (1200 across for 800 down to the
// middle of the picture, 7.5 degrees flatter at its top edge: under 1.5
// east and 1.5 north for each one down), meets the water up to 140 east of
// where its line of sight passes the ground: the ground stays closed that
// far short of the sheet's east edge, past which nothing lies under it.
bool SuburbWater(double x, double y)
{
    constexpr double Room = 2560;
    const double bank = 16 + 32 * ValueNoise(x + y, 0, 180, 7);
    if (x > 1.5 * Room - 8 - 150) return false;
    if (y > Room + bank) return true;
    return x > Room + bank && y > 1960 + bank;
}

// Beneath the camp's ground: the valley south of the cliff face (the cliff
// wall along the room's south edge, the valley floor to 900 past it and 1000
// past the east edge, the waterfall and the slope down to it), from a texel
// inside its west edge (see CampOverTheWestWall), and the
// stream's course west of the room, 20 to 300 from its south edge (25 west of
// its mouth's texel: its south bank's top under a texel of the bank's colour,
// as CampOverTheWestWall), sinking
// 850 over its 900 westwards. The ground opens over the whole course: the
// match camera looks north-east and down, so through the ground it sees the
// stream, or, where its line of sight passes the stream's north edge first,
// the stream's north bank, which the forest edge's model stands there.
bool CampBeneath(double x, double y)
{
    constexpr double Room = 2560;
    if (y > Room && y < Room + 900 && x > 5 && x < Room + 1000) return true;
    return x > -900 && x < 0 && y > Room - 300 && y < Room - (x > -5 ? 20 : 25);
}

// The camp's ground over the valley's west wall (10 thick along the field's
// west edge south of the room, its top at the ground's height): its first
// texel in from the valley's west edge is opaque, in the green the wall's
// west half shows on its top (bg_forestedge's own, in a cell of it); and so
// over the stream's south bank (10 wide along its south edge, its top at the
// ground's height), in the bank's own colour (C0A880 times that green), but
// at the mouth, whose last texel stays clear over the stream risen above the
// ground (the slip of bank along its edge closes the slit there). Where the ground's clear texels began at
// the edge they missed it by up to a tenth of a texel (the texture's position
// interpolated over the ground's breadth), and through the slit west of the
// wall the views too flat to meet anything under the ground showed the room's
// colour; the ground's edge now lies over the wall's top, which the two show
// in one colour where they fight over the depth. Lips along the shelves
// beyond the edges, half a unit under the ground, met the views through the
// slits; from the farthest cameras they showed through the grass.
constexpr uint32_t CampGrass = 0x35582A, ForestEdgeGreen = 0x2A5A2C;
void CampOverTheWestWall(PictureCanvas& c)
{
    constexpr double Room = 2560, From = -Room / 2, Span = 2 * Room;
    for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x) {
            const double x0 = From + x * Span / c.Width(), x1 = From + (x + 1) * Span / c.Width();
            const double y0 = From + y * Span / c.Height(), y1 = From + (y + 1) * Span / c.Height();
            uint32_t& p = c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)];
            if (x0 >= 0 && x1 <= 5 && y0 >= Room && y1 <= Room + 900) p = 0xFF000000u | ForestEdgeGreen;
            if (x0 >= -900 && x1 <= -5 && y0 >= Room - 25 && y1 <= Room - 20)
                p = 0xFF000000u | Tinted(ForestEdgeGreen, 0xC0A880);
        }
}

// A splat left on the ground: a blob with a few drops round it, clear around.
void Splat(PictureCanvas& c, uint32_t rgb)
{
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = std::min(cx, cy);
    ShadeEach(c, [&](double x, double y, uint32_t* out) {
        const double angle = std::atan2(y - cy, x - cx), d = std::hypot(x - cx, y - cy) / r;
        const double edge = 0.5 + 0.08 * std::sin(5 * angle) + 0.05 * std::sin(9 * angle + 1);
        *out = rgb;
        return std::clamp((edge - d) * 20, 0.0, 1.0);
    });
    for (int k = 0; k < 6; ++k) {
        const double a = k * 1.05 + 0.4, d = r * (0.7 + 0.08 * (k % 3));
        c.Ellipse(cx + d * std::cos(a), cy + d * std::sin(a), r * 0.07, r * 0.07, rgb);
    }
}

// A marker pointing down at what it stands over: a triangle in a colour with
// a dark rim, clear around.
void DownMarker(PictureCanvas& c, uint32_t rgb)
{
    const double w = c.Width(), h = c.Height();
    c.Polygon({{w * 0.08, h * 0.12}, {w * 0.92, h * 0.12}, {w * 0.5, h * 0.9}}, 0x1E1A2A);
    c.Polygon({{w * 0.2, h * 0.2}, {w * 0.8, h * 0.2}, {w * 0.5, h * 0.76}}, rgb);
}

// Cracks in the ground: dark strokes branching out from the middle, clear between.
void GroundCracks(PictureCanvas& c)
{
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = std::min(cx, cy);
    for (int k = 0; k < 7; ++k) {
        const double a = k * 0.9 + 0.3;
        const double mx = cx + r * 0.45 * std::cos(a), my = cy + r * 0.45 * std::sin(a);
        const double ex = cx + r * 0.9 * std::cos(a + 0.25), ey = cy + r * 0.9 * std::sin(a + 0.25);
        c.Line(cx, cy, mx, my, r * 0.07, 0x2A2218, 0.9);
        c.Line(mx, my, ex, ey, r * 0.045, 0x2A2218, 0.85);
        c.Line(mx, my, cx + r * 0.75 * std::cos(a - 0.35), cy + r * 0.75 * std::sin(a - 0.35), r * 0.03, 0x2A2218, 0.8);
    }
}

// The loading screen: the house on its lawn at dusk, under a deep blue sky.
void LoadingScreen(PictureCanvas& c)
{
    const double w = c.Width(), h = c.Height();
    for (int32_t y = 0; y < c.Height(); ++y) {
        const double t = y / h;
        c.Rect(0, y, w, y + 1, Scaled(0x3A5AB0, 0.35 + 0.65 * t));
    }
    c.Ellipse(w * 0.5, h * 1.15, w * 0.8, h * 0.42, 0x2E6A2A);
    const double hx = w * 0.5, base = h * 0.8;
    c.Rect(hx - 120, base - 150, hx + 120, base, 0x1C1A24);
    c.Polygon({{hx - 150, base - 150}, {hx + 150, base - 150}, {hx, base - 260}}, 0x14121A);
    for (const double wx : {-70.0, 70.0}) c.Rect(hx + wx - 22, base - 115, hx + wx + 22, base - 75, 0xF0C870);
    c.Rect(hx - 20, base - 70, hx + 20, base, 0x3A2A1A);
    for (int k = 0; k < 40; ++k)
        c.Ellipse(std::fmod(k * 211.7, w), std::fmod(k * 97.3, h * 0.45), 1.5, 1.5, 0xE8ECF8);
}

// The menu room's sign: a robot's head in a red circle, struck through.
void NoRobots(PictureCanvas& c)
{
    const double w = c.Width(), h = c.Height(), cx = w / 2, cy = h / 2, r = std::min(cx, cy);
    c.Ellipse(cx, cy, r, r, White);
    c.RoundRect(cx - r * 0.4, cy - r * 0.35, cx + r * 0.4, cy + r * 0.35, r * 0.08, 0x3C4250);
    c.Rect(cx - r * 0.28, cy - r * 0.15, cx - r * 0.08, cy + r * 0.02, 0x4AE05A);
    c.Rect(cx + r * 0.08, cy - r * 0.15, cx + r * 0.28, cy + r * 0.02, 0x4AE05A);
    c.Line(cx, cy - r * 0.35, cx, cy - r * 0.6, r * 0.06, 0x3C4250);
    c.Ring(cx, cy, r * 0.97, r * 0.16, 0xD8302A);
    c.Line(cx - r * 0.66, cy - r * 0.66, cx + r * 0.66, cy + r * 0.66, r * 0.16, 0xD8302A);
}

// The portrait frame's picture when the player has none: a deer's head on a
// light ground.
void DeerPortrait(PictureCanvas& c)
{
    const double w = c.Width(), h = c.Height(), u = w / 32;
    c.Rect(0, 0, w, h, 0xE8DCC0);
    c.Ellipse(w / 2, h * 0.62, 6 * u, 8 * u, 0x8A5A30);
    c.Ellipse(w / 2, h * 0.82, 3.5 * u, 3 * u, 0xB08050);
    c.Line(w / 2 - 3 * u, h * 0.42, w / 2 - 9 * u, h * 0.1, 1.6 * u, 0x5A3A1A);
    c.Line(w / 2 + 3 * u, h * 0.42, w / 2 + 9 * u, h * 0.1, 1.6 * u, 0x5A3A1A);
    c.Ellipse(w / 2 - 2.5 * u, h * 0.58, u, u, 0x101010);
    c.Ellipse(w / 2 + 2.5 * u, h * 0.58, u, u, 0x101010);
}

// The titles of the achievement posters, by poster number.
const char* const PosterTitles[] = {"", "MAGIC SCHMAGIC!", "WEAK SPOT LOCATED!", "SPACE FACE!", "EASY VICTORY!",
                                    "TRUE VICTORY!", "A FULL TEAM!", "SUPER DUPER!", "FULLY LOADED!",
                                    "GHOST STORIES!", "GOOOOOOAL!", "KIDS RULE!", "BLOOD SPORT!",
                                    "FASHION SMASHIN!", "UNTOUCHABLE!"};

// An achievement poster: a star over its title on a bright card, in the
// colours of its row on the wall.
void AchievementPoster(Painting& p, int32_t poster)
{
    PictureCanvas& c = p.canvas;
    const double w = c.Width(), h = c.Height();
    const uint32_t ground[] = {0x2F74E0, 0xD83A34, 0x3CB043, 0x8A56D0, 0xF08A30};
    c.Rect(0, 0, w, h, ground[poster % 5]);  // the picture fills its rectangle
    c.RoundRect(w * 0.05, h * 0.04, w * 0.95, h * 0.96, w * 0.05, Paper);
    std::vector<std::pair<double, double>> star;
    for (int k = 0; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5, r = (k % 2 ? 0.4 : 1.0) * w * 0.28;
        star.emplace_back(w / 2 + r * std::cos(a), h * 0.36 + r * std::sin(a));
    }
    c.Polygon(star, PadY);
    std::string title = FrameName(PosterTitles, poster);
    const size_t space = title.find(' ');
    if (space != std::string::npos && title.size() > 10) title[space] = '\n';
    p.text.Draw(c, title, w / 2, h * 0.76, w * 0.13, Ink, w * 0.84);
}

// A plaque of the wall whose achievement is not earned: a dark card with a
// padlock (brighter and rimmed in yellow when it is the selection; with no
// lock while the wall is closed).
void LockedPlaque(PictureCanvas& c, bool selected, bool lock)
{
    const double w = c.Width(), h = c.Height();
    c.Rect(0, 0, w, h, selected ? PadY : 0x2A2A32);  // the picture fills its rectangle
    c.RoundRect(w * 0.06, w * 0.06, w - w * 0.06, h - w * 0.06, w * 0.06, selected ? 0x4A4A58 : 0x34343E);
    if (!lock) return;
    c.Ring(w / 2, h * 0.42, w * 0.16, w * 0.06, 0xB8B8C4);
    c.RoundRect(w * 0.28, h * 0.42, w * 0.72, h * 0.7, w * 0.04, 0xB8B8C4);
    c.Ellipse(w / 2, h * 0.54, w * 0.04, w * 0.04, 0x2A2A32);
}

// A swing's trail: a white streak, clear at its tail and its edges, most
// opaque at its head.
void SwingTrail(PictureCanvas& c)
{
    const double w = c.Width(), h = c.Height();
    ShadeEach(c, [&](double x, double y, uint32_t* rgb) {
        const double along = x / w, across = std::abs(y / h - 0.5) * 2;
        *rgb = White;
        return 0.75 * along * std::clamp((1.0 - across) / 0.3, 0.0, 1.0);
    });
}

const std::map<std::string, Painter>& Painters()
{
    static const std::map<std::string, Painter> painters = {
        // The TV frame lies over the whole GUI at 4x: only its rim and
        // rounded corners are dark, the screen inside (the middle 480 x 270,
        // a 1920 x 1080 GUI) stays clear. The dark surround reaches past the
        // screen on every side, so a window a pixel wider than 16:9 (its
        // height is cut to a whole number) or a wider display is covered to
        // its edges.
        {"spr_tvoverlay",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const int32_t left = (c.Width() - 480) / 2, top = (c.Height() - 270) / 2;
             const int32_t right = left + 480, bottom = top + 270;
             PictureCanvas inside(c.Width(), c.Height());
             inside.RoundRect(left + 5, top + 5, right - 5, bottom - 5, 22, White);
             for (size_t i = 0; i < c.image.pixels.size(); ++i) {
                 const double clear = (inside.image.pixels[i] >> 24) / 255.0;
                 c.image.pixels[i] = uint32_t(std::lround((1.0 - clear) * 255.0)) << 24 | 0x0C0C0C;
             }
             // A soft shade along the rim.
             for (int32_t y = top; y < bottom; ++y)
                 for (int32_t x = left; x < right; ++x) {
                     const int32_t edge = std::min({x - left, y - top, right - 1 - x, bottom - 1 - y});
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
        // The map page opens the shop with the third face button (X, the
        // square) or E.
        {"spr_btn_shop", [](Painting& p) { Prompt(p, Glyph::PadX, "shop"); }},
        {"spr_btn_shop_ps", [](Painting& p) { Prompt(p, Glyph::PsSquare, "shop"); }},
        {"spr_shop_ekey", [](Painting& p) { Prompt(p, Glyph::KeyE, "shop"); }},
        // The tutorial's advance badge: a press of the first face button, or
        // of Space, moves its guide on to the next line (holding skips).
        {"spr_btn_dialouge_skip_2", [](Painting& p) { AdvanceBadge(p, "A"); }},
        {"spr_btn_dialouge_skip_ps", [](Painting& p) { AdvanceBadge(p, "cross"); }},
        {"spr_btn_dialouge_skip_esc", [](Painting& p) { AdvanceBadge(p, "Space"); }},
        // One picture per weapon, frame k for weapon k (frame 0: none): the
        // weapon itself, without its name (the choice screen writes the
        // name over its card). The HUD lays them in a strip 85 design pixels
        // apart at 0.16, the first centred 50 from the window's edge: a
        // picture narrower than that pitch keeps clear of its neighbours.
        {"spr_weps", [](Painting& p) { WeaponPicture(p.canvas, p.frame, 352, 208); }},
        // One badge per superpower, frame k for superpower k (frame 0: none).
        // The choice screens lay them 160 design pixels apart at 0.8, in rows
        // 0.14 of the height apart: a badge under 150 across there keeps
        // clear of its neighbours, and on the paper cards it shares its
        // scale with a margin of paper shows.
        {"spr_dreams",
         [](Painting& p) {
             const std::string name = FrameName(SuperpowerNames, p.frame);
             if (name.empty()) return;
             PictureCanvas& c = p.canvas;
             const double cx = 125, cy = 125;  // the origin
             c.Ellipse(cx, cy, DreamsRadius, DreamsRadius, 0x5A2EA0);
             c.Ring(cx, cy, DreamsRadius, 9, White);
             std::string text = name;
             const size_t space = text.find(' ');
             if (space != std::string::npos && text.size() > 10) text[space] = '\n';
             p.text.Draw(c, text, cx, cy, 36, White, 2 * DreamsRadius - 34);
         }},
        // The enemy introduction cards: the first wave, the nine kinds, the
        // bosses, the final fight. The HUD stands a card on the window's
        // bottom edge (its origin there): the card ends a little above it,
        // so it shows whole, rounded corners and all.
        {"spr_enemintro",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const double bottom = c.Height() - 48;
             c.RoundRect(20, 80, c.Width() - 20, bottom, 30, 0x1C1A24, 0.92);
             c.Rect(20, 80, c.Width() - 20, 100, p.frame >= 10 && p.frame <= 12 ? InkRed : PadY);
             p.text.Draw(c, "NEW ENEMY", c.Width() / 2.0, 200, 56, 0xC8C8C8);
             p.text.Draw(c, FrameName(IntroductionNames, p.frame), c.Width() / 2.0, 330, 100, White, c.Width() - 80);
             EnemyFigure(c, p.frame, c.Width() / 2.0, bottom - 50, 540);
         }},
        // The map pictures, drawn in each map's colour: a white tile with the number.
        {"spr_maps",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.RoundRect(2, 2, c.Width() - 2, c.Height() - 2, 10, White);
             p.text.Draw(c, std::to_string(p.frame + 1), c.Width() / 2.0, c.Height() / 2.0, 40, 0x202020);
         }},
        {"spr_mm_difficulty",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ellipse(60, 60, 56, 56, White);
             c.Ring(60, 60, 56, 6, p.frame == 0 ? PadA : p.frame == 1 ? PadY : PadB);
             p.text.Draw(c, FrameName(DifficultyNames, p.frame), 60, 60, 26, 0x202020, 96);
         }},
        // The end screen's strip: defeat in red, victory in blue. The sheet
        // hangs from the window's top edge with its origin there, so all of
        // it lies below the origin's row; it ends above the players' rows
        // and the stats, which start a little lower.
        {"spr_gameover_paper",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const double left = 230, right = c.Width() - 230, top = GameOverTop, bottom = GameOverBottom;
             const uint32_t ink = p.frame == 0 ? InkRed : InkBlue;
             // A strip torn off a notebook: ruled lines, the margin, a ragged lower edge.
             std::vector<std::pair<double, double>> strip = {{left, top}, {right, top}};
             for (int k = 0; k <= 38; ++k)
                 strip.emplace_back(right - (right - left) * k / 38.0, bottom - (k % 2 ? 14 : 0) - (k % 5 == 2 ? 6 : 0));
             c.Polygon(strip, Paper);
             for (double y = top + 34; y < bottom - 18; y += 30) c.Rect(left, y, right, y + 2, 0x9DB8D8, 0.8);
             c.Rect(left + 90, top, left + 93, bottom - 14, 0xD88080, 0.9);
             c.Rect(left, top, right, top + 10, ink, 0.85);
             p.text.Draw(c, p.frame == 0 ? "DEFEAT" : "VICTORY", c.Width() / 2.0, (top + bottom) / 2.0 + 4, 130, ink,
                         right - left - 220);
         }},
        {"spr_howtopaper",
         [](Painting& p) {
             std::vector<std::string> lines = GoalLines;
             for (const std::string& row : Rows({{"move", "left stick or d-pad"},
                                                 {"aim", "right stick"},
                                                 {"fire", "right trigger (RT)"},
                                                 {"dash", "A"},
                                                 {"pick up a weapon", "X"},
                                                 {"get off a skateboard", "X"},
                                                 {"choose (choice screens)", "hold A"},
                                                 {"pause", "Start"},
                                                 {"join a match", "Start on a free pad"}}))
                 lines.push_back(row);
             Sheet(p, "HOW TO PLAY", lines, 90, 31);
         }},
        {"spr_howtopaper_kb",
         [](Painting& p) {
             std::vector<std::string> lines = GoalLines;
             for (const std::string& row : Rows({{"move", "W A S D"},
                                                 {"aim", "the mouse"},
                                                 {"fire", "left mouse button"},
                                                 {"dash", "left Shift"},
                                                 {"pick up a weapon", "E"},
                                                 {"choose (choice screens)", "hold Space"},
                                                 {"pause", "Esc"},
                                                 {"pad instead of keys", "4 in a match"}}))
                 lines.push_back(row);
             Sheet(p, "HOW TO PLAY", lines, 90, 31);
         }},
        // The credits card. The menu's logo stays up on the credits page,
        // rocking through the card's plane over the card's top rows (to
        // row 104 at most, its lettering to about 50): the card leaves them
        // clear, so the logo is never dimmed by it. The back prompt is drawn
        // over its lower left corner, where no words lie.
        {"spr_credits",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.RoundRect(0, CreditsTop, c.Width(), c.Height(), 18, 0x14161C, 0.9);
             const char* const lines[] = {"a co-operative wave shooter for up to four players",
                                          "engine runner and game in C++20 on Linux",
                                          "windows and input: SDL2",
                                          "sound: OpenAL Soft, Ogg Vorbis (Tremor)",
                                          "physics: Box2D",
                                          "text: FreeType and the DejaVu fonts",
                                          "images: libpng, libjpeg, giflib, zlib",
                                          "data: json-c, libzip, libcurl",
                                          "stand-in art and sound: generated from the manifest"};
             double y = CreditsTop + 36;
             for (const char* line : lines) {
                 p.text.Draw(c, line, c.Width() / 2.0, y, 24, 0xD8D8D8, c.Width() - 40, false);
                 y += 34;
             }
         }},
        // The tutorial's pad diagram (origin at its lower left): the pad at
        // the upper right, the bumper it fires with lettered, and each
        // control named in a list at its left, all clear of the guide
        // figure (see ControlsSheetLeft).
        {"spr_controller_diagram",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             constexpr double cx = 720, cy = 89, k = 0.55, r = 15;
             const auto X = [&](double x) { return cx + k * x; };
             const auto Y = [&](double y) { return cy + k * y; };
             c.Ellipse(X(-190), Y(60), k * 110, k * 130, 0xE6E6E6);
             c.Ellipse(X(190), Y(60), k * 110, k * 130, 0xE6E6E6);
             c.RoundRect(X(-250), Y(-110), X(250), Y(90), k * 90, 0xE6E6E6);
             c.RoundRect(X(-250), Y(-140), X(-120), Y(-100), k * 16, 0x9A9A9A);
             c.RoundRect(X(120), Y(-140), X(250), Y(-100), k * 16, 0x9A9A9A);
             p.text.Draw(c, "RT", X(185), Y(-120), k * 30, 0x202020);
             c.Ellipse(X(-150), Y(-20), k * 38, k * 38, 0x404040);
             c.Ellipse(X(70), Y(60), k * 38, k * 38, 0x404040);
             c.Rect(X(-100), Y(50), X(-40), Y(70), 0x404040);
             c.Rect(X(-80), Y(30), X(-60), Y(90), 0x404040);
             c.RoundRect(X(-30), Y(-80), X(30), Y(-56), k * 12, 0x404040);
             PadButton(p, X(150), Y(10), r, "A", PadA);
             PadButton(p, X(190), Y(-30), r, "B", PadB);
             PadButton(p, X(110), Y(-30), r, "X", PadX);
             PadButton(p, X(150), Y(-70), r, "Y", PadY);
             const double l = ControlsSheetLeft;
             const auto named = [&](double x, double y, const std::string& text) {
                 Label(p, x + (p.text.Measure(text, 28) + 28) / 2, y, text, 28);
             };
             named(l, 32, "move: left stick");
             named(l, 88, "aim: right stick");
             named(l, 144, "pause: Start");
             named(l + 290, 32, "fire: RT");
             named(l + 290, 88, "dash: A");
             named(l + 290, 144, "pick up: X");
         }},
        // The tutorial's keyboard diagram: the keys at the upper left, from
        // ControlsSheetLeft on, named beside them; the mouse at the right,
        // all clear of the guide figure.
        {"spr_controller_diagram_kb",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const double l = ControlsSheetLeft;
             Key(p, l, 12, l + 60, 64, "Esc");
             Key(p, l + 133, 12, l + 185, 64, "W");
             Key(p, l + 247, 12, l + 299, 64, "E");
             Key(p, l, 70, l + 71, 122, "Shift");
             Key(p, l + 76, 70, l + 128, 122, "A");
             Key(p, l + 133, 70, l + 185, 122, "S");
             Key(p, l + 190, 70, l + 242, 122, "D");
             constexpr int32_t mx0 = 740, my0 = 270, mx1 = 860, my1 = 450, mid = (mx0 + mx1) / 2, split = 360;
             c.RoundRect(mx0, my0, mx1, my1, 60, 0xE6E6E6);
             for (int32_t y = my0; y < split; ++y)  // the left button, inside the mouse's outline
                 for (int32_t x = mx0; x < mid; ++x)
                     if (c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)] >> 24)
                         c.Blend(x, y, PadB, 0.9 * (c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)] >> 24) / 255.0);
             c.Line(mid, my0, mid, split, 3, 0x404040);
             c.Line(mx0, split, mx1, split, 3, 0x404040);
             Label(p, 500, 38, "move: W A S D", 28);
             Label(p, 500, 96, "dash: left Shift", 28);
             Label(p, 770, 38, "pause: Esc", 28);
             Label(p, 770, 96, "pick up: E", 28);
             Label(p, 745, 154, "fire: left button", 28);
             Label(p, 725, 222, "aim: mouse", 28);
         }},
        // The title lettering: the game's name in white capitals, kept to the
        // middle half of the picture. The start page draws it with its right
        // end just left of the wall's title sign, and the opening's camera
        // drop carries it up past the sign: letters filling the picture's
        // height ran on over the sign.
        {"spr_logo1424", [](Painting& p) { Title(p, "LAWNSIEGE", White, 96); }},
        {"spr_lslogofortv_full",
         [](Painting& p) {
             Title(p, "LAWNSIEGE", PadY, 150);
         }},
        {"spr_ticket_lofi",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.RoundRect(6, 20, 150, 100, 10, 0xFFD93C);
             c.Ellipse(6, 60, 12, 12, White, 0);
             c.Rect(6, 20, 150, 24, 0xC9A020);
             p.text.Draw(c, "TICKET", 78, 60, 26, 0x3A2A00, 130);
         }},
        // The prompt icons the game keeps as backgrounds.
        {"bg_btn_a", [](Painting& p) { PadButton(p, 32, 32, 28, "A", PadA); }},
        {"bg_btn_b", [](Painting& p) { PadButton(p, 32, 32, 28, "B", PadB); }},
        {"bg_btn_x", [](Painting& p) { PadButton(p, 32, 32, 28, "X", PadX); }},
        {"bg_btn_y", [](Painting& p) { PadButton(p, 32, 32, 28, "Y", PadY); }},
        {"bg_btn_ps_x", [](Painting& p) { PsButton(p, 32, 32, 28, "cross"); }},
        {"bg_btn_ps_o", [](Painting& p) { PsButton(p, 32, 32, 28, "circle"); }},
        {"bg_btn_ps_sq", [](Painting& p) { PsButton(p, 32, 32, 28, "square"); }},
        {"bg_btn_ps_tri", [](Painting& p) { PsButton(p, 32, 32, 28, "triangle"); }},
        {"bg_btn_space", [](Painting& p) { Key(p, 1, 12, 63, 52, "Space"); }},
        {"bg_btn_esc", [](Painting& p) { Key(p, 4, 8, 60, 56, "Esc"); }},
        {"bg_btn_ekey", [](Painting& p) { Key(p, 6, 6, 58, 58, "E"); }},
        // Shapes the HUD and the menus tint and scale.
        {"spr_circbg", [](Painting& p) { p.canvas.Ellipse(64, 64, 63, 63, White); }},
        {"spr_circind", [](Painting& p) { p.canvas.Ellipse(100, 100, 98, 98, White); }},
        {"spr_paper_back", [](Painting& p) { p.canvas.RoundRect(4, 4, 247, 247, 26, White); }},
        {"spr_hexbg",
         [](Painting& p) {
             std::vector<std::pair<double, double>> hexagon;
             for (int k = 0; k < 6; ++k)
                 hexagon.emplace_back(16 + 15.5 * std::cos(M_PI / 3 * k), 16 + 15.5 * std::sin(M_PI / 3 * k));
             p.canvas.Polygon(hexagon, White);
         }},
        {"spr_shop_lock",
         [](Painting& p) {
             p.canvas.Ring(16, 13, 8, 3, White);
             p.canvas.RoundRect(6, 13, 26, 29, 3, White);
             p.canvas.Ellipse(16, 20, 2.5, 2.5, 0x000000, 0.8);
         }},
        {"bg_play_ind_1", [](Painting& p) { PlayerSign(p, "P1", PadY); }},
        {"bg_play_ind_2", [](Painting& p) { PlayerSign(p, "P2", PadA); }},
        {"bg_play_ind_3", [](Painting& p) { PlayerSign(p, "P3", PadX); }},
        {"bg_play_ind_4", [](Painting& p) { PlayerSign(p, "P4", PadB); }},
        {"bg_play_ind_bot", [](Painting& p) { BotSign(p.canvas, 0xB0B0B0); }},
        {"bg_128_heart_outline", [](Painting& p) { Heart(p.canvas, White, true); }},
        {"bg_128_heart_fill_white", [](Painting& p) { Heart(p.canvas, White, false); }},
        {"bg_128_heart_fill_green", [](Painting& p) { Heart(p.canvas, 0x3CD04A, false); }},
        {"bg_128_heart_fill_red", [](Painting& p) { Heart(p.canvas, 0xE02A2A, false); }},
        {"bg_128dead",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ellipse(32, 28, 22, 20, White);
             c.RoundRect(20, 38, 44, 56, 4, White);
             c.Ellipse(24, 28, 6, 7, 0x202020);
             c.Ellipse(40, 28, 6, 7, 0x202020);
             c.Polygon({{32, 36}, {29, 42}, {35, 42}}, 0x202020);
         }},
        {"bg_lowammo_ind",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Polygon({{32, 4}, {60, 58}, {4, 58}}, 0xF0C419);
             c.Rect(29, 22, 35, 44, 0x202020);
             c.Rect(29, 48, 35, 54, 0x202020);
         }},
        // The developer's splash logo: a quill over an ink pot on a round badge.
        {"spr_quilllogo",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
             c.Ellipse(cx, cy, 300, 300, 0xF3EAD2);
             c.Ring(cx, cy, 300, 14, 0x2A2622);
             c.Polygon({{cx + 150, cy - 250}, {cx + 40, cy - 120}, {cx - 70, cy + 60}, {cx - 95, cy + 130},
                        {cx - 40, cy + 80}, {cx + 80, cy - 80}, {cx + 170, cy - 230}},
                       0x2F5FB8);
             c.Line(cx + 150, cy - 240, cx - 95, cy + 135, 7, 0x1A2A50);
             c.Line(cx - 95, cy + 135, cx - 120, cy + 185, 9, 0x2A2622);
             c.RoundRect(cx - 190, cy + 170, cx - 40, cy + 260, 20, 0x2A2622);
             c.Rect(cx - 150, cy + 150, cx - 80, cy + 175, 0x2A2622);
         }},
        {"spr_heartoutline",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ellipse(42, 45, 30, 30, White);
             c.Ellipse(88, 45, 30, 30, White);
             c.Polygon({{14, 58}, {116, 58}, {65, 118}}, White);
             PictureCanvas hole(c.Width(), c.Height());
             hole.Ellipse(42, 47, 20, 20, White);
             hole.Ellipse(88, 47, 20, 20, White);
             hole.Polygon({{24, 58}, {106, 58}, {65, 104}}, White);
             for (size_t i = 0; i < c.image.pixels.size(); ++i) {
                 const uint32_t keep = 255 - (hole.image.pixels[i] >> 24);
                 c.image.pixels[i] = (c.image.pixels[i] & 0xFFFFFFu) | ((c.image.pixels[i] >> 24) * keep / 255) << 24;
             }
         }},
        {"spr_heartfilledred",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ellipse(42, 45, 30, 30, 0xE02A2A);
             c.Ellipse(88, 45, 30, 30, 0xE02A2A);
             c.Polygon({{14, 58}, {116, 58}, {65, 118}}, 0xE02A2A);
         }},
        {"spr_simpleskull",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ellipse(100, 90, 80, 72, White);
             c.RoundRect(60, 120, 140, 185, 12, White);
             c.Ellipse(70, 95, 20, 22, 0x202020);
             c.Ellipse(130, 95, 20, 22, 0x202020);
             c.Polygon({{100, 120}, {90, 142}, {110, 142}}, 0x202020);
         }},
        {"spr_endskull",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ellipse(100, 110, 85, 78, White);
             c.RoundRect(58, 150, 142, 225, 12, White);
             c.Ellipse(68, 112, 22, 24, 0x202020);
             c.Ellipse(132, 112, 22, 24, 0x202020);
             c.Polygon({{100, 140}, {88, 165}, {112, 165}}, 0x202020);
             for (int k = 0; k < 4; ++k) c.Rect(72 + k * 16, 200, 76 + k * 16, 225, 0x202020);
             // Its crown, in the 46 rows it reaches above the other skulls.
             c.Polygon({{40, 50}, {40, 4}, {68, 30}, {100, 0}, {132, 30}, {160, 4}, {160, 50}}, White);
             c.Rect(40, 38, 160, 44, 0x202020, 0.6);
         }},
        // A white crown: the end screen tints it.
        {"spr_mvpcrown",
         [](Painting& p) {
             p.canvas.Polygon({{3, 26}, {3, 9}, {10, 17}, {16, 5}, {22, 17}, {29, 9}, {29, 26}}, White);
         }},
        {"spr_crosshair",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ring(8, 8, 6, 1.5, White);
             c.Rect(7, 0, 9, 5, White);
             c.Rect(7, 11, 9, 16, White);
             c.Rect(0, 7, 5, 9, White);
             c.Rect(11, 7, 16, 9, White);
         }},
        {"spr_arrow_down", [](Painting& p) { p.canvas.Polygon({{0, 1}, {8, 1}, {4, 8}}, White); }},
        {"spr_playbutton", [](Painting& p) { p.canvas.Polygon({{4, 6}, {48, 50}, {4, 94}}, White); }},
        // The shop's items, frame n for item n of the shop table (the other
        // frames are never drawn): each a picture of what is bought.
        {"spr_shop_item", [](Painting& p) { ShopItem(p); }},
        // The portrait on the menu TV's screen, 12 frames: a figure, head and
        // shoulders, that looks about, blinks and talks. Every page's words
        // are drawn over it, among them the dark grey of a locked map's name,
        // which reads only on a ground near black: the figure is drawn in
        // deep blues (blue weighs least in brightness), no brighter than
        // such a ground allows, under faint scan lines that roll down.
        {"spr_tvport", [](Painting& p) { TvPortrait(p.canvas, p.frame); }},
        // The paper strip the tutorial's guide speaks on: light paper under
        // the blue words, which start at 18.75 % of its width. Left of them
        // lies the guide's portrait: a dark ground from the strip's top edge
        // to its foot, as wide as the words leave. The guide is a figure of
        // coloured shapes drawn additively, 155 window pixels in from the
        // window's left and bottom edges and up to 360 across, whatever the
        // window's size: on light paper it added up to a flat white blob,
        // and in a small frame it ran out over the frame's edges. On the
        // dark ground its shapes keep their colours, the ground holds its
        // width (at 16:9) and its lower part, and the rest rises out of the
        // ground's open top over the scene.
        {"bg_paper_bottom",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const double w = c.Width(), h = c.Height(), right = w * 0.178;
             c.Rect(0, 0, w, h, Paper);
             c.Rect(0, 0, w, 6, 0xC9B99A);
             c.RoundRect(0, 0, right, h + 12, 12, 0x6A5A40);
             c.RoundRect(0, 0, right - 4, h + 12, 10, 0x0A0E1A);
             // A glow at the guide's place, so the ground reads as its light.
             const double gx = right * 0.47, gy = h * 0.36;
             for (int32_t y = 0; y < c.Height(); ++y)
                 for (int32_t x = 0; x < int32_t(right - 4); ++x) {
                     const double d = std::hypot((x + 0.5 - gx) / (right * 0.6), (y + 0.5 - gy) / (h * 0.9));
                     if (d < 1) c.Blend(x, y, 0x3A2C6A, 0.5 * (1 - d) * (1 - d));
                 }
         }},
        // The vignette the menu, the HUD and the pause and end screens add
        // over everything, tinted: opaque, black in the middle (it adds
        // nothing there, so the screen's centre and the words there keep
        // their colours), brightening to grey at the sides and to near white
        // in the corners.
        {"bg_vig",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
             for (int32_t y = 0; y < c.Height(); ++y)
                 for (int32_t x = 0; x < c.Width(); ++x) {
                     const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / cx;
                     const double t = std::clamp((r - 0.55) / 0.6, 0.0, 1.0);
                     const uint32_t level = uint32_t(std::lround(0.94 * t * t * 255.0));
                     c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)] =
                         0xFF000000u | level << 16 | level << 8 | level;
                 }
         }},
        // Soft rays from the centre, faint, and clear in the middle like the vignette.
        {"bg_sunray",
         [](Painting& p) {
             WhiteAroundTheCentre(p.canvas, [](double r, double angle) {
                 const double ray = 0.5 + 0.5 * std::cos(12 * angle);
                 const double t = std::clamp((r - 0.45) / 0.5, 0.0, 1.0) * ray * ray;
                 return t * 0.6;
             });
         }},
        // The choice screens' banners: what lies below the origin's row
        // shows (the origin at the window's top edge, lowered as rows of
        // held icons stack), and on it the
        // screen writes its caption ("YOUR WEAPONS" in white, "YOUR
        // SUPERPOWERS" in dark blue on a paper-coloured copy) and lays the
        // icons of what the players hold; the screen writes its own title
        // below the banner. So the banner carries no words: a plain ground
        // for the caption's colours, with a border along its lower edge.
        {"spr_weapon_back", [](Painting& p) { ChoiceBanner(p, 0, 0x1E5A8C, 0x8FC0E8); }},
        {"spr_superpower_back", [](Painting& p) { ChoiceBanner(p, 100, 0xBCCDEA, 0x5A2EA0); }},
        // The sheets the weapon cards lie on. The screen stands a sheet on
        // the window's bottom edge (its origin there): the paper ends a
        // little above it, so it shows whole.
        {"spr_weapons_stickersheet", [](Painting& p) { StickerSheet(p.canvas); }},
        {"spr_weapons_stickersheet_4", [](Painting& p) { StickerSheet(p.canvas); }},
        // The loading screen's badge and deer head.
        {"spr_ls_badge",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ring(184, 194, 160, 18, White);
             p.text.Draw(c, "LOADING", 184, 194, 56, White, 280);
             for (int k = 0; k <= p.frame; ++k) c.Ellipse(124 + 40 * k, 260, 10, 10, White);
         }},
        {"spr_deerheadsill",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             c.Ellipse(40, 55, 16, 20, White);
             c.Line(32, 38, 18, 10, 4, White);
             c.Line(25, 24, 12, 22, 3, White);
             c.Line(48, 38, 62, 10, 4, White);
             c.Line(55, 24, 68, 22, 3, White);
         }},
        // The ring effect's disc (the river's ripples): white, touching the
        // edges with a soft rim, clear outside.
        {"bg_128circ_w", [](Painting& p) { SoftDisc(p.canvas, White, 1.0, 4.0); }},
        // The round shadow under airborne projectiles and toys.
        {"bg_shadow", [](Painting& p) { SoftDisc(p.canvas, Black, 0.6, p.canvas.Width() * 0.25); }},
        // The end screen's fade: black and opaque, but for its top 32 rows,
        // which fade out to clear at the top edge.
        {"bg_gameoverfade",
         [](Painting& p) {
             PictureCanvas& c = p.canvas;
             for (int32_t y = 0; y < c.Height(); ++y) {
                 const double a = std::min(1.0, (y + 0.5) / 32.0);
                 for (int32_t x = 0; x < c.Width(); ++x)
                     c.image.pixels[size_t(y) * size_t(c.Width()) + size_t(x)] = uint32_t(std::lround(a * 255.0)) << 24;
             }
         }},
        // The spawn portal's swirl, turning through its 8 frames as the portal charges.
        {"spr_portspin", [](Painting& p) { PortalSwirl(p.canvas, p.frame); }},
        // The healing sparkle, the music notes and the dropping's fumes:
        // small pictures on upright quads that rise and fade.
        {"bg_hpfx", [](Painting& p) { HealSparkle(p.canvas); }},
        {"bg_musicfx1", [](Painting& p) { MusicNote(p.canvas, 1); }},
        {"bg_musicfx2", [](Painting& p) { MusicNote(p.canvas, 2); }},
        {"bg_musicfx3", [](Painting& p) { MusicNote(p.canvas, 3); }},
        {"bg_doodoofumes", [](Painting& p) { Fumes(p.canvas); }},
        {"bg_portaldust", [](Painting& p) { PortalDust(p.canvas); }},
        // The sign over the achievements wall.
        {"spr_thewalltitle", [](Painting& p) { WallTitle(p); }},
        // The forest map's tree line, the splat a beaten enemy leaves, the
        // markers over the training dummy and the experience orbs, the
        // cracks a stomp leaves.
        {"bg_forestline", [](Painting& p) { TreeLine(p.canvas); }},
        // The fields' floors, the grounds round the suburb, the camp and the
        // school (clear where the world drawing lays water or a cliff beneath
        // them and where it lays the field or scenery just over them), the
        // suburb's water, the camp's river and its rock.
        {"bg_map6_3", [](Painting& p) { LawnField(p.canvas); }},
        {"bg_map_forest", [](Painting& p) { ForestField(p.canvas); }},
        {"bg_map_recess", [](Painting& p) { SandField(p.canvas); }},
        {"bg_map6_2",
         [](Painting& p) { OuterGround(p.canvas, 0x3E8A2C, SuburbWater, SuburbCovered, FieldPicture(LawnField)); }},
        {"bg_map_forest_out",
         [](Painting& p) {
             OuterGround(p.canvas, CampGrass, CampBeneath, InTheField, FieldPicture(ForestField));
             CampOverTheWestWall(p.canvas);
         }},
        {"bg_map_recess_out",
         [](Painting& p) {
             OuterGround(p.canvas, 0x4E9A36, [](double, double) { return false; }, InTheField,
                         FieldPicture(SandField));
         }},
        {"bg_water", [](Painting& p) { Water(p.canvas); }},
        // The river's ramp and stream flow along the picture (1283 and 1238
        // along their slopes, 320 and 280 across); the waterfall and the
        // water at its foot down it (1000 and 898, 231 across).
        {"bg_riverflow", [](Painting& p) { RiverFlow(p.canvas, true, 1283, 320); }},
        {"bg_riverflow90", [](Painting& p) { RiverFlow(p.canvas, false, 1000, 231); }},
        {"bg_mountain", [](Painting& p) { Rock(p.canvas); }},
        {"bg_enemybloodsplat", [](Painting& p) { Splat(p.canvas, 0x8A1A2A); }},
        {"bg_enemyindicator", [](Painting& p) { DownMarker(p.canvas, 0xE83A30); }},
        {"bg_xpindicator", [](Painting& p) { DownMarker(p.canvas, 0x5AE0F0); }},
        {"bg_groundcrack2", [](Painting& p) { GroundCracks(p.canvas); }},
        {"bg_loadingscreen_1", [](Painting& p) { LoadingScreen(p.canvas); }},
        // The menu room: the sign on its wall and the portrait frame's
        // stand-in for a player's picture.
        {"bg_norobos", [](Painting& p) { NoRobots(p.canvas); }},
        {"spr_deerportrait", [](Painting& p) { DeerPortrait(p.canvas); }},
        // The achievements wall: the plaques not earned and the posters.
        {"bg_poster0", [](Painting& p) { LockedPlaque(p.canvas, false, true); }},
        {"bg_poster0_sel", [](Painting& p) { LockedPlaque(p.canvas, true, true); }},
        {"bg_poster00", [](Painting& p) { LockedPlaque(p.canvas, false, false); }},
        {"bg_poster1", [](Painting& p) { AchievementPoster(p, 1); }},
        {"bg_poster2", [](Painting& p) { AchievementPoster(p, 2); }},
        {"bg_poster3", [](Painting& p) { AchievementPoster(p, 3); }},
        {"bg_poster4", [](Painting& p) { AchievementPoster(p, 4); }},
        {"bg_poster5", [](Painting& p) { AchievementPoster(p, 5); }},
        {"bg_poster6", [](Painting& p) { AchievementPoster(p, 6); }},
        {"bg_poster7", [](Painting& p) { AchievementPoster(p, 7); }},
        {"bg_poster8", [](Painting& p) { AchievementPoster(p, 8); }},
        {"bg_poster9", [](Painting& p) { AchievementPoster(p, 9); }},
        {"bg_poster10", [](Painting& p) { AchievementPoster(p, 10); }},
        {"bg_poster11", [](Painting& p) { AchievementPoster(p, 11); }},
        {"bg_poster12", [](Painting& p) { AchievementPoster(p, 12); }},
        {"bg_poster13", [](Painting& p) { AchievementPoster(p, 13); }},
        {"bg_poster14", [](Painting& p) { AchievementPoster(p, 14); }},
        // The trails the sword and the bat leave as they swing.
        {"bg_sword_trail", [](Painting& p) { SwingTrail(p.canvas); }},
        {"bg_bat_trail", [](Painting& p) { SwingTrail(p.canvas); }},
        // The frames of TV static.
        {"bg_static1", [](Painting& p) { Static(p.canvas, 1); }},
        {"bg_static2", [](Painting& p) { Static(p.canvas, 2); }},
        {"bg_static3", [](Painting& p) { Static(p.canvas, 3); }},
        {"bg_static1_3", [](Painting& p) { Static(p.canvas, 4); }},
        {"bg_static2_3", [](Painting& p) { Static(p.canvas, 5); }},
        {"bg_static3_3", [](Painting& p) { Static(p.canvas, 6); }},
        {"spr_staticgif", [](Painting& p) { Static(p.canvas, 10 + uint32_t(p.frame)); }},
        // A sprite of one opaque grey, edge to edge.
        {"sprite1", [](Painting& p) { p.canvas.Rect(0, 0, p.canvas.Width(), p.canvas.Height(), 0xC0C0C0); }},
        // The goo of the puddles, one flat green with no border: a puddle's
        // caps take all their texels from one corner of the picture, so the
        // placeholder's darker border painted the top of every puddle in a
        // dark green close to the ground's, unlike its side.
        {"bg_green2", [](Painting& p) { p.canvas.Rect(0, 0, p.canvas.Width(), p.canvas.Height(), 0x30A040); }},
        // The bubble's collision disc (never drawn).
        {"spr_circ32",
         [](Painting& p) {
             p.canvas.Ellipse(16, 16, 16, 16, 0x70C8F0);
         }},
    };
    return painters;
}

}  // namespace

const char* ContentPictures_SuperpowerTitle(int32_t frame) { return FrameName(SuperpowerNames, frame); }

const char* ContentPictures_AchievementTitle(int32_t poster) { return FrameName(PosterTitles, poster); }

ImageDescription ContentPictures_Texture(uint32_t colour, int32_t width, int32_t height,
                                         const std::vector<uint32_t>& cells)
{
    // The colour with a faint weave, so surfaces show their shape under light.
    PictureCanvas canvas(width, height, 0xFF000000u | colour);
    const uint32_t shade = (colour >> 1) & 0x7F7F7F;
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x)
            if ((x / 8 + y / 8) % 2) canvas.Blend(x, y, shade, 0.12);
    // Each cell plain, in the colour a part of that colour shows unlit: the
    // part's colour times the texture's.
    const int32_t rows = int32_t(std::ceil(ModelCellBand * float(canvas.Height())));
    for (size_t k = 0; k < cells.size() && k < size_t(ModelCellCount); ++k) {
        const uint32_t product = 0xFF000000u | Tinted(colour, cells[k]);
        const int32_t x0 = int32_t(k) * canvas.Width() / ModelCellCount;
        const int32_t x1 = (int32_t(k) + 1) * canvas.Width() / ModelCellCount;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = x0; x < x1; ++x)
                canvas.image.pixels[size_t(y) * size_t(canvas.Width()) + size_t(x)] = product;
    }
    return std::move(canvas.image);
}

ImageDescription ContentPictures_Plain(uint32_t colour, int32_t width, int32_t height)
{
    return std::move(PictureCanvas(width, height, 0xFF000000u | colour).image);
}

std::vector<std::array<float, 2>> ContentPictures_SpotPlaces(const std::string& name)
{
    // The rock: the camp lays it whole over its cliff face (2560 along, 1000
    // down), its valley floor (3560 by 900), its slope and its ledge (700 and
    // 1000 by 900, from the field's south edge), so each of its texels shows
    // somewhere there. Its spots lie in its last two rows (3.5 units by the
    // far south edges, 4 at the face's foot): the face's foot under the slope
    // (x 2294 and 1974), the valley floor's edge under the ledge (x 3190 and
    // 2745), the slope's inside the valley's far wall (x 2487 and 2400), and
    // the ledge's south edge (x 3456 and 3331), which an eye sees only edge on,
    // beside the grass beyond it: a pixel in a few views of thousands. Placed
    // 825 past the field's edge, the camp's showed to a player looking down
    // into the valley from the field's south edge, on the valley floor or the
    // slope in nearly half the views, up to three pixels. They come in the
    // order of the models lit with the rock in models.tsv: the school's
    // mountains' far ground, then the camp's east range's. Each lies 0.004 of
    // a texel past its column's middle across and 0.012 before its last row's
    // middle down: the spot is that texel and the one above it, the rows a
    // filtered read there takes, and the read takes the spot all but 0.4 %.
    if (name == "bg_mountain") return {{0.896f, 0.999f}, {0.771f, 0.999f}};
    return {};
}

void ContentPictures_PaintSpots(const std::string& name, const std::vector<uint32_t>& cells, ImageDescription* image)
{
    const std::vector<std::array<float, 2>> places = ContentPictures_SpotPlaces(name);
    for (size_t k = 0; k < cells.size() && k < places.size(); ++k) {
        // A filtered read at texture position t takes the two texels whose
        // middles lie either side of t * size, the second by the fraction
        // t * size - 0.5 is past the first's middle (left out where that is
        // a hundredth or less).
        const auto texels = [](float t, int32_t size) {
            const double at = double(t) * size - 0.5, first = std::floor(at);
            const int32_t i = std::clamp(int32_t(first), 0, size - 1);
            return std::pair{i, at - first > 0.01 ? std::min(i + 1, size - 1) : i};
        };
        const auto [x0, x1] = texels(places[k][0], image->width);
        const auto [y0, y1] = texels(places[k][1], image->height);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = 0xFF000000u | cells[k];
    }
}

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
