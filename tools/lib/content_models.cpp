#include "tools/lib/content_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr float Pi = 3.14159265f;
// The models rise towards +z (up in the world) from their origin.
constexpr float Up = 1.0f;
// How many segments a round part takes: the fewest of 4, 8 or 12 (a
// multiple of four, so that the part still reaches its full size along both
// level axes) that keep its outline within `flatness` model units of the
// true one, about a pixel where the model is seen largest. A match draws a
// hundred figures and their scenery at once, and their vertices are most of
// a frame's cost without a graphics card.
struct Detail {
    float flatness;
    int maxBands;

    int StepsFor(float radius) const
    {
        if (radius * (1 - std::cos(Pi / 4)) <= flatness) return 4;
        if (radius * (1 - std::cos(Pi / 8)) <= flatness) return 8;
        return 12;
    }
    // Bands from pole to pole of an ellipsoid: half its steps, which bends
    // its profile as finely as its rings (even: the equator, its widest
    // ring, is kept), at most `maxBands`.
    int BandsFor(float radius) const { return std::min(StepsFor(radius) / 2, maxBands); }
};

Detail DetailOf(ModelView view)
{
    // Close: a character page shows a figure four times the size a match
    // does. In a match the camera looks down on the models, so that their
    // outline is mostly their rings, and their profile may bend more coarsely.
    return view == ModelView::Close ? Detail{0.2f, 6} : Detail{0.75f, 4};
}

struct Vec {
    float v[3];
    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

Vec Sub(const Vec& a, const Vec& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
Vec Cross(const Vec& a, const Vec& b)
{
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
float Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Unit(const Vec& a)
{
    const float n = std::sqrt(Dot(a, a));
    return n > 0 ? Vec{{a[0] / n, a[1] / n, a[2] / n}} : Vec{{0, 0, Up}};
}

struct Vertex {
    Vec p, n;
};

struct Face {
    Vertex v[3];
    int polygon;  // the flat polygon of the part it is a triangle of (a quad's two share one)
};

// A part as the triangles that draw it, wound and facing outwards.
struct PartMesh {
    uint32_t colour = 0xFFFFFF;
    std::vector<Face> faces;
};

// The planes of a convex part's faces (unit normal outwards, offset), and its box.
struct Solid {
    std::vector<Vec> normals;
    std::vector<float> offsets;
    Vec low{{0, 0, 0}}, high{{0, 0, 0}};
};

Vec NormalOf(const Face& f)
{
    return Unit(Cross(Sub(f.v[1].p, f.v[0].p), Sub(f.v[2].p, f.v[0].p)));
}

Solid SolidOf(const PartMesh& part)
{
    Solid s;
    bool first = true;
    for (const Face& f : part.faces) {
        const Vec edge = Cross(Sub(f.v[1].p, f.v[0].p), Sub(f.v[2].p, f.v[0].p));
        if (Dot(edge, edge) > 1e-12f) {
            const Vec n = Unit(edge);
            s.normals.push_back(n);
            s.offsets.push_back(Dot(n, f.v[0].p));
        }
        for (const Vertex& v : f.v)
            for (int i = 0; i < 3; ++i) {
                s.low[i] = first ? v.p[i] : std::min(s.low[i], v.p[i]);
                s.high[i] = first ? v.p[i] : std::max(s.high[i], v.p[i]);
            }
        first = false;
    }
    return s;
}

// Whether a face of one part lies wholly within another part's solid (every
// shape is convex, so its corners within are enough) and so can never be
// seen: the end of a limb inside its body, the back of an eye in its head,
// two parts meeting face to face. A face on the other part's surface facing
// the same way is part of the outside: it stays unless `later`, the other
// part being drawn after it, whose own face there is kept (two faces in one
// place only fight over which shows).
bool HiddenIn(const Face& f, const Solid& s, float slack, bool later)
{
    for (const Vertex& v : f.v)
        for (int i = 0; i < 3; ++i)
            if (v.p[i] < s.low[i] - slack || v.p[i] > s.high[i] + slack) return false;
    for (size_t k = 0; k < s.normals.size(); ++k)
        for (const Vertex& v : f.v)
            if (Dot(s.normals[k], v.p) - s.offsets[k] > slack) return false;
    const Vec n = NormalOf(f);
    for (size_t k = 0; k < s.normals.size(); ++k) {
        if (Dot(n, s.normals[k]) < 0.999f) continue;
        bool onIt = true;
        for (const Vertex& v : f.v) onIt = onIt && std::fabs(Dot(s.normals[k], v.p) - s.offsets[k]) <= slack;
        if (onIt) return later;
    }
    return true;
}

class MeshWriter {
public:
    MeshWriter(float sx, float sy, float sz, ModelView view, float turn, const std::vector<uint32_t>& cells,
               CellColours cellColours, const ModelCellPlaces& places)
        : detail(DetailOf(view)), size{{sx, sy, sz}}, turnCos(std::cos(turn * Pi / 180)),
          turnSin(std::sin(turn * Pi / 180)), cells(cells), cellColours(cellColours), places(places)
    {
    }

    const Detail detail;

    // Starts the next part, in its colour.
    void Part(uint32_t rgb)
    {
        parts.push_back(PartMesh{});
        parts.back().colour = rgb;
    }

    // A new flat polygon, for the triangles that together draw it.
    int Polygon() { return polygons++; }

    // A triangle whose front faces the way of `outward`; each vertex keeps its
    // own normal. It is a polygon of its own unless `polygon` names one.
    void Triangle(Vertex a, Vertex b, Vertex c, const Vec& outward, int polygon = -1)
    {
        if (Dot(Cross(Sub(b.p, a.p), Sub(c.p, a.p)), outward) < 0) std::swap(b, c);
        parts.back().faces.push_back(Face{{a, b, c}, polygon < 0 ? Polygon() : polygon});
    }
    void Quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, const Vec& outward)
    {
        const int polygon = Polygon();
        Triangle(a, b, c, outward, polygon);
        Triangle(a, c, d, outward, polygon);
    }

    // The parts' faces but the hidden ones, from the top down: the faces
    // reaching highest first, those at one height in the parts' order. Seen
    // from above, as in a match, the nearest layer of a model is then drawn
    // first and the depth test keeps the layers behind it out of every
    // pixel. A model drawn see-through multiplies what lies behind by its
    // colour once for each layer that reaches a pixel: a house drawn floor
    // and walls first then roof darkened what it covers three and four
    // times over, to a dark block.
    std::string Text()
    {
        std::vector<Solid> solids;
        for (const PartMesh& part : parts) solids.push_back(SolidOf(part));
        // Far below what the text's three decimals can show.
        const float slack = 1e-3f;
        struct Kept {
            const Face* face;
            uint32_t colour;
            long top;  // in thousandths, as the text writes it
        };
        // A polygon's triangles come one after the other, and keep together
        // in the order from the top down: each reaches its polygon's top.
        std::vector<Kept> kept;
        for (size_t i = 0; i < parts.size(); ++i)
            for (const Face& f : parts[i].faces) {
                bool hidden = false;
                for (size_t j = 0; j < parts.size() && !hidden; ++j) hidden = j != i && HiddenIn(f, solids[j], slack, j > i);
                if (hidden) continue;
                float top = f.v[0].p[2] * Up;
                for (const Vertex& v : f.v) top = std::max(top, v.p[2] * Up);
                kept.push_back(Kept{&f, parts[i].colour, std::lround(top * 1000.0f)});
            }
        std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.top > b.top; });
        std::vector<Flat> flats;
        for (size_t i = 0; i < kept.size(); ++i) {
            colour = kept[i].colour;
            if (i == 0 || kept[i].face->polygon != kept[i - 1].face->polygon) flats.push_back({});
            const Vertex* v = kept[i].face->v;
            flats.back().push_back({Write(v[0]), Write(v[1]), Write(v[2])});
        }
        for (const std::array<Written, 3>& f : Welded(flats))
            for (const Written& v : f) Line(v);
        return "100\r\n" + std::to_string(count + 2) + "\r\n0 4\r\n" + lines.str() + "1\r\n";
    }

private:
    // A value in thousandths; `exact`, one that is not (a texture position
    // between two written ones) in as many places as a float keeps.
    static void Number(std::ostringstream& out, float f, bool exact = false)
    {
        char text[32];
        std::snprintf(text, sizeof text, exact && AsWritten(f) != f ? "%.7f" : "%.3f", double(f));
        std::string s = text;
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
        out << ' ' << s;
    }

    static float Inside(float t) { return t < 0.02f ? 0.02f : t > 0.98f ? 0.98f : t; }

    // A coordinate as the text gives it back: what the engine reads.
    static float AsWritten(float f)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", double(f));
        return std::strtof(text, nullptr);
    }

    // A vertex as the text writes it: its place as read back, the rest as
    // computed (the text rounds them as it writes them).
    struct Written {
        bool drawColoured;
        Vec p, n;
        float tu, tv;
        float rgb[3];  // 0..255, red first
    };

    Written Write(const Vertex& v) const
    {
        // White parts take the draw colour and alpha as the game sets them
        // (the hurt flash, the fades, the unlit figures); the others keep
        // their own colour, lit from above: tops full, sides a little darker,
        // undersides darker still, so the parts read apart even unlit. Where
        // the cells alone carry the colours, the coloured parts take the draw
        // colour too.
        const auto cell = colour == 0xFFFFFF ? cells.end() : std::find(cells.begin(), cells.end(), colour);
        Written w{};
        w.drawColoured = colour == 0xFFFFFF || (cell != cells.end() && cellColours == CellColours::Only);
        // Turned as a whole once its faces are chosen: the parts are laid
        // along the axes, where the hidden faces are found; the texture keeps
        // to the parts as laid.
        const Vec p = Turned(v.p);
        for (int i = 0; i < 3; ++i) w.p[i] = AsWritten(p[i]);
        w.n = Turned(v.n);
        // Texture coordinates stay within 0..1: the game draws models with a
        // texture page entry, and a coordinate beyond it reads the page's
        // neighbouring pictures or its see-through gaps (a torso hanging below
        // its origin vanished under the alpha test). A part whose colour has a
        // cell takes the cell's middle (or its spot's place); the others keep
        // off the band of cells (a picture's spots lie where its parts' own
        // texture positions do not reach).
        w.tu = Inside(0.5f + (v.p[0] / size[0] + v.p[1] / size[1]) / 4);
        w.tv = Inside(0.5f + v.p[2] / size[2] * Up / 4);
        if (cell != cells.end()) {
            const size_t k = size_t(cell - cells.begin());
            if (k < places.size()) w.tu = places[k][0], w.tv = places[k][1];
            else ModelCell_Centre(int(k), &w.tu, &w.tv);
        } else if (!cells.empty() && places.empty()) {
            w.tv = std::max(w.tv, ModelCellClear);
        }
        // As the engine reads them: a corner taken between two interpolates
        // these, where the triangle's texture lay.
        w.tu = AsWritten(w.tu), w.tv = AsWritten(w.tv);
        const float shade = 0.8f + 0.2f * (v.n[2] * Up);
        for (int k = 0; k < 3; ++k) w.rgb[k] = float((colour >> (16 - 8 * k)) & 0xFF) * shade;
        return w;
    }

    void Line(const Written& w)
    {
        lines << (w.drawColoured ? '8' : '9');
        for (int i = 0; i < 3; ++i) Number(lines, w.p[i]);
        for (int i = 0; i < 3; ++i) Number(lines, w.n[i]);
        Number(lines, w.tu, true);
        Number(lines, w.tv, true);
        if (w.drawColoured) {
            lines << "\r\n";
        } else {
            auto channel = [&](int k) {
                const float c = w.rgb[k];
                return uint32_t(c < 0 ? 0 : c > 255 ? 255 : c + 0.5f);
            };
            // Vertex colours are stored blue-green-red, the low byte red.
            const uint32_t bgr = channel(0) | channel(1) << 8 | channel(2) << 16;
            lines << ' ' << bgr << " 1\r\n";
        }
        ++count;
    }

    using Triangle3 = std::array<Written, 3>;
    using Flat = std::vector<Triangle3>;  // the kept triangles of one flat polygon

    // The polygons with every corner of another that lies along one of their
    // edges made a corner of theirs too, so that polygons meeting along an
    // edge meet at the same corners. Where a corner of one lies along
    // another's edge (a T), or two edges overlap with corners of their own,
    // or two corners meant to be one lie a rounding apart, the two edges are
    // filled a fraction of a pixel apart, and single pixels along the seam
    // are left to whatever lies behind (the forest's edge had 117 such
    // corners, where its banks, hills, walls and trees meet). A polygon taking
    // corners is cut anew into triangles between all its corners, each corner
    // between an edge's ends taking the values that lie there, so that it
    // draws as before; the cuts keep their angles as wide as they can (cut
    // within one of its triangles, a long quad took needles a hundredth of a
    // unit wide, which the rasteriser let fall through: a pixel of sky). A
    // polygon whose values no one plane carries is cut triangle by triangle,
    // which keeps its texture where it lay.
    static std::vector<Triangle3> Welded(std::vector<Flat> flats)
    {
        // Within this of an edge a corner lies along it, and of a corner
        // another is the same: rounding to the text's thousandths moves a
        // corner at most 0.0009 off where it was meant to lie.
        constexpr float Along = 2e-3f;
        const auto less = [](const Vec& a, const Vec& b) {
            return a[0] != b[0] ? a[0] < b[0] : a[1] != b[1] ? a[1] < b[1] : a[2] < b[2];
        };
        const auto same = [](const Vec& a, const Vec& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
        const auto near = [](const Vec& a, const Vec& b) {
            const Vec d = Sub(a, b);
            return Dot(d, d) <= Along * Along;
        };
        std::vector<Vec> corners;
        for (const Flat& f : flats)
            for (const Triangle3& t : f)
                for (const Written& v : t) corners.push_back(v.p);
        std::sort(corners.begin(), corners.end(), less);
        corners.erase(std::unique(corners.begin(), corners.end(), same), corners.end());
        // Corners a rounding apart (two parts' corners meant to meet) become
        // one: the first of them in the corners' order.
        std::vector<std::pair<Vec, Vec>> moved;
        std::vector<Vec> kept;
        for (const Vec& c : corners) {
            const Vec* to = nullptr;
            for (auto k = kept.rbegin(); k != kept.rend() && (*k)[0] >= c[0] - Along && !to; ++k)
                if (near(*k, c)) to = &*k;
            if (to) moved.push_back({c, *to});
            else kept.push_back(c);
        }
        corners = kept;
        for (Flat& f : flats) {
            for (Triangle3& t : f)
                for (Written& v : t)
                    for (const auto& [from, to] : moved)
                        if (same(v.p, from)) v.p = to;
            f.erase(std::remove_if(f.begin(), f.end(),
                                   [&](const Triangle3& t) {
                                       return same(t[0].p, t[1].p) || same(t[1].p, t[2].p) || same(t[2].p, t[0].p);
                                   }),
                    f.end());
        }
        // The corners along the edge from a to b, between its ends, in order
        // from a, each with the values that lie there.
        const auto along = [&](const Written& a, const Written& b) {
            std::vector<std::pair<double, Written>> taken;
            Vec low, high;
            for (int i = 0; i < 3; ++i)
                low[i] = std::min(a.p[i], b.p[i]) - Along, high[i] = std::max(a.p[i], b.p[i]) + Along;
            for (auto q = std::lower_bound(corners.begin(), corners.end(), low, less);
                 q != corners.end() && (*q)[0] <= high[0]; ++q) {
                if ((*q)[1] < low[1] || (*q)[1] > high[1] || (*q)[2] < low[2] || (*q)[2] > high[2]) continue;
                // In double: the far grounds' edges run 12,800 units, where a
                // float's step is about a thousandth.
                double w[3], d[3], wd = 0, dd = 0, toA = 0, toB = 0;
                for (int i = 0; i < 3; ++i) {
                    w[i] = double((*q)[i]) - double(a.p[i]), d[i] = double(b.p[i]) - double(a.p[i]);
                    const double fromB = double((*q)[i]) - double(b.p[i]);
                    wd += w[i] * d[i], dd += d[i] * d[i], toA += w[i] * w[i], toB += fromB * fromB;
                }
                const double s = wd / dd, along2 = double(Along) * double(Along);
                double off = 0;
                for (int i = 0; i < 3; ++i) off += (w[i] - s * d[i]) * (w[i] - s * d[i]);
                if (off > along2 || toA <= along2 || toB <= along2 || s <= 0 || s >= 1) continue;
                Written v = a;
                const float t = float(s);
                v.p = *q;
                for (int i = 0; i < 3; ++i) v.n[i] = a.n[i] + t * (b.n[i] - a.n[i]);
                v.n = Unit(v.n);
                v.tu = a.tu + t * (b.tu - a.tu), v.tv = a.tv + t * (b.tv - a.tv);
                for (int k = 0; k < 3; ++k) v.rgb[k] = a.rgb[k] + t * (b.rgb[k] - a.rgb[k]);
                taken.push_back({s, v});
            }
            std::sort(taken.begin(), taken.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            return taken;
        };
        std::vector<Triangle3> out;
        for (const Flat& f : flats) {
            // The polygon's outline: its triangles' edges but those two of
            // them share, end to end in the triangles' winding.
            std::vector<std::pair<const Written*, const Written*>> edges;
            for (const Triangle3& t : f)
                for (int e = 0; e < 3; ++e) {
                    const Written *a = &t[size_t(e)], *b = &t[size_t((e + 1) % 3)];
                    bool inside = false;
                    for (const Triangle3& u : f)
                        for (int g = 0; g < 3; ++g)
                            inside = inside || (same(u[size_t(g)].p, b->p) && same(u[size_t((g + 1) % 3)].p, a->p));
                    if (!inside) edges.push_back({a, b});
                }
            std::vector<const Written*> outline;
            for (size_t k = 0; k < edges.size() && !edges.empty(); ++k) {
                const Written* next = outline.empty() ? edges[0].first : nullptr;
                if (!next)
                    for (const auto& [a, b] : edges)
                        if (same(a->p, outline.back()->p)) next = b;
                if (!next) break;
                outline.push_back(next);
            }
            bool closed = outline.size() == edges.size() && outline.size() >= 3 && outline.size() < 64;
            for (const auto& [a, b] : edges)
                if (closed && same(a->p, outline.back()->p)) closed = same(b->p, outline.front()->p);
            if (!closed || !Affine(f)) {
                // Not one outline, or values that no one plane carries over
                // it (texture positions held inside the texture at some of its
                // corners: other cuts would lay the texture otherwise): each
                // triangle is a polygon of its own.
                for (const Triangle3& t : f) {
                    Flat one = {t};
                    for (const Triangle3& u : Welded1(one, along)) out.push_back(u);
                }
                continue;
            }
            for (const Triangle3& t : Cut(f, outline, along)) out.push_back(t);
        }
        return out;
    }

    // Whether the values at the polygon's corners are those of one affine
    // map over it, so that any cut into triangles draws it the same.
    static bool Affine(const Flat& f)
    {
        const Triangle3& base = f[0];
        const Vec n = Cross(Sub(base[1].p, base[0].p), Sub(base[2].p, base[0].p));
        int drop = 0;  // the axis the polygon is seen along, flattest
        for (int i = 1; i < 3; ++i)
            if (std::fabs(n[i]) > std::fabs(n[drop])) drop = i;
        const int u = (drop + 1) % 3, v = (drop + 2) % 3;
        const double ax = base[0].p[u], ay = base[0].p[v];
        const double bx = base[1].p[u] - ax, by = base[1].p[v] - ay, cx = base[2].p[u] - ax, cy = base[2].p[v] - ay;
        const double det = bx * cy - by * cx;
        if (det == 0) return false;
        const auto values = [](const Written& w) {
            return std::array<double, 8>{w.tu, w.tv, w.rgb[0], w.rgb[1], w.rgb[2], w.n[0], w.n[1], w.n[2]};
        };
        const std::array<double, 8> a = values(base[0]), b = values(base[1]), c = values(base[2]);
        for (const Triangle3& t : f)
            for (const Written& w : t) {
                const double px = w.p[u] - ax, py = w.p[v] - ay;
                const double l1 = (px * cy - py * cx) / det, l2 = (bx * py - by * px) / det;
                const std::array<double, 8> at = values(w);
                for (size_t k = 0; k < at.size(); ++k)
                    if (std::fabs(a[k] + l1 * (b[k] - a[k]) + l2 * (c[k] - a[k]) - at[k]) > (k >= 2 && k < 5 ? 0.01 : 1e-4))
                        return false;
            }
        return true;
    }

    template <class Along>
    static std::vector<Triangle3> Welded1(const Flat& f, Along& along)
    {
        const Triangle3& t = f[0];
        const std::vector<const Written*> outline = {&t[0], &t[1], &t[2]};
        return Cut(f, outline, along);
    }

    // The polygon of `outline` with the corners along its edges, cut into
    // triangles; as its triangles `f` where no corner lies along its edges.
    template <class Along>
    static std::vector<Triangle3> Cut(const Flat& f, const std::vector<const Written*>& outline, Along& along)
    {
        struct Point {
            Written w;
            uint64_t edges;  // the outline's edges it lies on (bits): a corner two, a taken corner one
        };
        const size_t n = outline.size();
        std::vector<Point> round;
        for (size_t e = 0; e < n; ++e) {
            round.push_back({*outline[e], uint64_t(1) << e | uint64_t(1) << ((e + n - 1) % n)});
            for (const auto& [s, v] : along(*outline[e], *outline[(e + 1) % n])) round.push_back({v, uint64_t(1) << e});
        }
        if (round.size() == n) return f;
        // Cut off corners, keeping the winding: the polygon is convex, so each
        // cut is a triangle of it. A corner is cut where its two neighbours lie
        // along no one edge, so that the cut runs across the polygon and never
        // along an edge over corners it would pass by; of those, the one whose
        // triangle's narrowest angle is widest.
        const auto widest = [](const Written& a, const Written& b, const Written& c) {
            const Vec* p[3] = {&a.p, &b.p, &c.p};
            float most = -1;  // the greatest cosine: of the narrowest angle
            for (int k = 0; k < 3; ++k) {
                const Vec u = Unit(Sub(*p[(k + 1) % 3], *p[k])), v = Unit(Sub(*p[(k + 2) % 3], *p[k]));
                most = std::max(most, Dot(u, v));
            }
            return most;
        };
        std::vector<Triangle3> out;
        while (round.size() > 3) {
            size_t best = round.size();
            float bestCos = 2;
            for (size_t k = 0; k < round.size(); ++k) {
                const Point &before = round[(k + round.size() - 1) % round.size()],
                            &after = round[(k + 1) % round.size()];
                if (before.edges & after.edges) continue;
                const float c = widest(before.w, round[k].w, after.w);
                if (c < bestCos) best = k, bestCos = c;
            }
            if (best == round.size()) break;
            out.push_back({round[(best + round.size() - 1) % round.size()].w, round[best].w,
                           round[(best + 1) % round.size()].w});
            round.erase(round.begin() + long(best));
        }
        if (round.size() == 3) out.push_back({round[0].w, round[1].w, round[2].w});
        return out;
    }

    // Counter-clockwise on the map, whose y runs south: +x turns towards -y.
    Vec Turned(const Vec& a) const
    {
        if (turnSin == 0 && turnCos == 1) return a;
        return {{a[0] * turnCos + a[1] * turnSin, a[1] * turnCos - a[0] * turnSin, a[2]}};
    }

    Vec size;
    float turnCos, turnSin;
    const std::vector<uint32_t>& cells;
    const CellColours cellColours;
    const ModelCellPlaces& places;
    std::vector<PartMesh> parts;
    int polygons = 0;
    uint32_t colour = 0xFFFFFF;
    std::ostringstream lines;
    int count = 0;
};


// A part's corners in model units: x and y by the size, z risen by the height.
void Corners(const ModelPart& part, float sx, float sy, float sz, Vec* from, Vec* to)
{
    *from = {{part.from[0] * sx, part.from[1] * sy, part.from[2] * sz * Up}};
    *to = {{part.to[0] * sx, part.to[1] * sy, part.to[2] * sz * Up}};
}

void Block(MeshWriter& w, const Vec& a, const Vec& b)
{
    const Vec centre{{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec n{{0, 0, 0}};
            const float at = side ? b[axis] : a[axis];
            n[axis] = at >= centre[axis] ? 1.0f : -1.0f;
            Vertex q[4];
            const float us[4] = {a[u], b[u], b[u], a[u]}, vs[4] = {a[v], a[v], b[v], b[v]};
            for (int k = 0; k < 4; ++k) {
                q[k].p[axis] = at;
                q[k].p[u] = us[k];
                q[k].p[v] = vs[k];
                q[k].n = n;
            }
            w.Quad(q[0], q[1], q[2], q[3], n);
        }
}

// The point of a ring about `axis` at angle t, and its outward direction.
struct RingFrame {
    int axis, u, v;
    float cu, cv, ru, rv;
    Vec At(float t, float along) const
    {
        Vec p{{0, 0, 0}};
        p[axis] = along;
        p[u] = cu + ru * std::cos(t);
        p[v] = cv + rv * std::sin(t);
        return p;
    }
    Vec Out(float t) const
    {
        Vec n{{0, 0, 0}};
        n[u] = ru != 0 ? std::cos(t) / std::fabs(ru) : 0;
        n[v] = rv != 0 ? std::sin(t) / std::fabs(rv) : 0;
        return Unit(n);
    }
};

RingFrame FrameOf(int axis, const Vec& a, const Vec& b)
{
    RingFrame f{axis, (axis + 1) % 3, (axis + 2) % 3, 0, 0, 0, 0};
    f.cu = (a[f.u] + b[f.u]) / 2, f.cv = (a[f.v] + b[f.v]) / 2;
    f.ru = std::fabs(b[f.u] - a[f.u]) / 2, f.rv = std::fabs(b[f.v] - a[f.v]) / 2;
    return f;
}

void Disc(MeshWriter& w, const RingFrame& f, float along, float outwardSign, int steps)
{
    Vec n{{0, 0, 0}};
    n[f.axis] = outwardSign;
    Vertex centre{f.At(0, along), n};
    centre.p[f.u] = f.cu, centre.p[f.v] = f.cv;
    for (int k = 0; k < steps; ++k) {
        const float t0 = 2 * Pi * float(k) / float(steps), t1 = 2 * Pi * float(k + 1) / float(steps);
        w.Triangle(centre, {f.At(t0, along), n}, {f.At(t1, along), n}, n);
    }
}

// Cylinder (tipScale 1) or cone (tipScale 0) from a's end of the axis to b's.
void Round(MeshWriter& w, int axis, const Vec& a, const Vec& b, float tipScale)
{
    const RingFrame base = FrameOf(axis, a, b);
    RingFrame tip = base;
    tip.ru *= tipScale, tip.rv *= tipScale;
    const float lo = a[axis], hi = b[axis];
    const float sign = hi >= lo ? 1.0f : -1.0f;
    const float length = std::fabs(hi - lo);
    const int steps = w.detail.StepsFor(std::max(base.ru, base.rv));
    for (int k = 0; k < steps; ++k) {
        const float t0 = 2 * Pi * float(k) / float(steps), t1 = 2 * Pi * float(k + 1) / float(steps);
        auto side = [&](float t) {
            // A cone's side leans towards its tip.
            Vec n = base.Out(t);
            const float r = std::sqrt(std::pow(base.ru * std::cos(t), 2.0f) + std::pow(base.rv * std::sin(t), 2.0f));
            if (tipScale == 0 && length > 0) n[axis] = sign * r / length;
            return Unit(n);
        };
        const Vec n0 = side(t0), n1 = side(t1);
        const Vertex b0{base.At(t0, lo), n0}, b1{base.At(t1, lo), n1};
        const Vertex h0{tip.At(t0, hi), n0}, h1{tip.At(t1, hi), n1};
        const Vec mid = side((t0 + t1) / 2);
        if (tipScale == 0)
            w.Triangle(b0, b1, h0, mid);
        else
            w.Quad(b0, b1, h1, h0, mid);
    }
    Disc(w, base, lo, -sign, steps);
    if (tipScale != 0) Disc(w, tip, hi, sign, steps);
}

void Ellipsoid(MeshWriter& w, const Vec& a, const Vec& b)
{
    const Vec c{{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}};
    const Vec r{{std::fabs(b[0] - a[0]) / 2, std::fabs(b[1] - a[1]) / 2, std::fabs(b[2] - a[2]) / 2}};
    const int steps = w.detail.StepsFor(std::max(r[0], r[1]));
    const int bands = w.detail.BandsFor(std::max({r[0], r[1], r[2]}));
    auto at = [&](int band, int step) {
        const float theta = Pi * float(band) / float(bands), phi = 2 * Pi * float(step) / float(steps);
        const Vec d{{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)}};
        Vertex v;
        Vec n{{0, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            v.p[i] = c[i] + r[i] * d[i];
            n[i] = r[i] > 0 ? d[i] / r[i] : 0;
        }
        v.n = Unit(n);
        return v;
    };
    for (int band = 0; band < bands; ++band)
        for (int step = 0; step < steps; ++step) {
            const Vertex p00 = at(band, step), p01 = at(band, step + 1);
            const Vertex p10 = at(band + 1, step), p11 = at(band + 1, step + 1);
            Vec outward{{0, 0, 0}};
            for (int i = 0; i < 3; ++i) outward[i] = (p00.p[i] + p11.p[i]) / 2 - c[i];
            if (band > 0) w.Triangle(p00, p01, p11, outward);
            if (band < bands - 1) w.Triangle(p00, p11, p10, outward);
        }
}

// A prism lying along `along` (x or y): its base on a's side of z, its ridge
// on b's, the ridge over the middle of the other level axis.
void Wedge(MeshWriter& w, int along, const Vec& a, const Vec& b)
{
    const int across = along == 0 ? 1 : 0;
    const float mid = (a[across] + b[across]) / 2;
    auto point = [&](float l, float c, float z) {
        Vec p{{0, 0, 0}};
        p[along] = l, p[across] = c, p[2] = z;
        return p;
    };
    const float l0 = a[along], l1 = b[along];
    const Vec c{{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}};
    auto face = [&](const Vec& p, const Vec& q, const Vec& s, const Vec& t) {
        const Vec n = Unit(Cross(Sub(q, p), Sub(s, p)));
        Vec out = n;
        Vec centre{{(p[0] + s[0]) / 2 - c[0], (p[1] + s[1]) / 2 - c[1], (p[2] + s[2]) / 2 - c[2]}};
        if (Dot(out, centre) < 0) out = {{-n[0], -n[1], -n[2]}};
        w.Quad({p, out}, {q, out}, {s, out}, {t, out}, out);
    };
    const Vec base0 = point(l0, a[across], a[2]), base1 = point(l0, b[across], a[2]);
    const Vec base2 = point(l1, b[across], a[2]), base3 = point(l1, a[across], a[2]);
    const Vec ridge0 = point(l0, mid, b[2]), ridge1 = point(l1, mid, b[2]);
    face(base0, base1, base2, base3);
    face(base0, base3, ridge1, ridge0);
    face(base1, base2, ridge1, ridge0);
    for (const float l : {l0, l1}) {
        Vec n{{0, 0, 0}};
        n[along] = (l == l0) == (l0 <= l1) ? -1.0f : 1.0f;
        w.Triangle({point(l, a[across], a[2]), n}, {point(l, b[across], a[2]), n}, {point(l, mid, b[2]), n}, n);
    }
}

// A prism lying along `along` (x or y) over the right triangle in the
// upright plane across it whose long side runs from a to b: its right angle
// at a's place across and b's height, so one side is level at b's height and
// one upright at a's place (a bank falling away under a level edge).
void Ramp(MeshWriter& w, int along, const Vec& a, const Vec& b)
{
    const int across = along == 0 ? 1 : 0;
    auto point = [&](float l, float c, float z) {
        Vec p{{0, 0, 0}};
        p[along] = l, p[across] = c, p[2] = z;
        return p;
    };
    const float l0 = a[along], l1 = b[along];
    // The section's corners: the long side's two ends and the right angle.
    const float corners[3][2] = {{a[across], a[2]}, {b[across], b[2]}, {a[across], b[2]}};
    const float mc = (corners[0][0] + corners[1][0] + corners[2][0]) / 3;
    const float mz = (corners[0][1] + corners[1][1] + corners[2][1]) / 3;
    const Vec middle = point((l0 + l1) / 2, mc, mz);
    for (int k = 0; k < 3; ++k) {
        const int m = (k + 1) % 3;
        const Vec p = point(l0, corners[k][0], corners[k][1]), q = point(l0, corners[m][0], corners[m][1]);
        const Vec s = point(l1, corners[m][0], corners[m][1]), t = point(l1, corners[k][0], corners[k][1]);
        Vec n = Unit(Cross(Sub(q, p), Sub(t, p)));
        const Vec centre{{(p[0] + s[0]) / 2 - middle[0], (p[1] + s[1]) / 2 - middle[1], (p[2] + s[2]) / 2 - middle[2]}};
        if (Dot(n, centre) < 0) n = Vec{{-n[0], -n[1], -n[2]}};
        w.Quad({p, n}, {q, n}, {s, n}, {t, n}, n);
    }
    for (const float l : {l0, l1}) {
        Vec n{{0, 0, 0}};
        n[along] = (l == l0) == (l0 <= l1) ? -1.0f : 1.0f;
        w.Triangle({point(l, corners[0][0], corners[0][1]), n}, {point(l, corners[1][0], corners[1][1]), n},
                   {point(l, corners[2][0], corners[2][1]), n}, n);
    }
}

// An upright prism over the triangle from the upright axis to a's and b's
// level corners, from a's height to b's: sectors about the axis, corner to
// corner, build a many-sided pillar whose outline is exactly their corners'
// (the faces between two sectors lie within each other and are left out).
void Sector(MeshWriter& w, const Vec& a, const Vec& b)
{
    const float lo = std::min(a[2], b[2]), hi = std::max(a[2], b[2]);
    const float corners[3][2] = {{0, 0}, {a[0], a[1]}, {b[0], b[1]}};
    const float cx = (a[0] + b[0]) / 3, cy = (a[1] + b[1]) / 3;
    const auto at = [&](int k, float z) { return Vec{{corners[k][0], corners[k][1], z}}; };
    for (const float z : {lo, hi}) {
        const Vec n{{0, 0, z == lo ? -1.0f : 1.0f}};
        w.Triangle({at(0, z), n}, {at(1, z), n}, {at(2, z), n}, n);
    }
    for (int k = 0; k < 3; ++k) {
        const int l = (k + 1) % 3;
        // Level, across the side, away from the triangle's middle.
        Vec n{{corners[l][1] - corners[k][1], corners[k][0] - corners[l][0], 0}};
        if (n[0] * (corners[k][0] - cx) + n[1] * (corners[k][1] - cy) < 0) n = Vec{{-n[0], -n[1], 0}};
        n = Unit(n);
        w.Quad({at(k, lo), n}, {at(l, lo), n}, {at(l, hi), n}, {at(k, hi), n}, n);
    }
}

// The convex hull of the points: each plane through three of them that has
// them all on it or behind it is a face, the polygon of the points on it,
// fanned into triangles facing outwards. Points all in one plane make no
// solid and draw nothing.
void Hull(MeshWriter& w, const std::vector<Vec>& points)
{
    // Far below what the text's three decimals can show.
    constexpr float On = 1e-3f;
    std::vector<Vec> p;
    for (const Vec& q : points)
        if (std::none_of(p.begin(), p.end(), [&](const Vec& k) {
                const Vec d = Sub(q, k);
                return Dot(d, d) <= On * On;
            }))
            p.push_back(q);
    Vec middle{{0, 0, 0}};
    for (const Vec& q : p)
        for (int j = 0; j < 3; ++j) middle[j] += q[j] / float(p.size());
    struct Plane {
        Vec n;
        float d;
    };
    std::vector<Plane> faces;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j)
            for (size_t k = j + 1; k < p.size(); ++k) {
                const Vec edge = Cross(Sub(p[j], p[i]), Sub(p[k], p[i]));
                if (Dot(edge, edge) <= 1e-12f) continue;
                Vec n = Unit(edge);
                float d = Dot(n, p[i]);
                if (std::fabs(Dot(n, middle) - d) <= On) continue;  // the points lie in one plane
                if (Dot(n, middle) > d) n = Vec{{-n[0], -n[1], -n[2]}}, d = -d;
                if (std::any_of(p.begin(), p.end(), [&](const Vec& q) { return Dot(n, q) - d > On; })) continue;
                if (std::any_of(faces.begin(), faces.end(),
                                [&](const Plane& f) { return Dot(f.n, n) > 0.9999f && std::fabs(f.d - d) <= On; }))
                    continue;
                faces.push_back({n, d});
                // The corners of the polygon of the points on it, in order
                // round it (a point within it or on one of its sides is none).
                std::vector<Vec> on;
                for (const Vec& q : p)
                    if (std::fabs(Dot(n, q) - d) <= On) on.push_back(q);
                const Vec u = Unit(Sub(on[1], on[0])), v = Cross(n, u);
                std::sort(on.begin(), on.end(), [&](const Vec& a, const Vec& b) {
                    const float da = Dot(a, u), db = Dot(b, u);
                    return da != db ? da < db : Dot(a, v) < Dot(b, v);
                });
                const auto turn = [&](const Vec& a, const Vec& b, const Vec& c) {
                    return Dot(Cross(Sub(b, a), Sub(c, a)), n);
                };
                std::vector<Vec> round;
                for (int pass = 0; pass < 2; ++pass) {
                    const size_t start = round.size();
                    for (size_t m = 0; m < on.size(); ++m) {
                        const Vec& q = pass == 0 ? on[m] : on[on.size() - 1 - m];
                        while (round.size() >= start + 2 && turn(round[round.size() - 2], round.back(), q) <= On * On)
                            round.pop_back();
                        round.push_back(q);
                    }
                    round.pop_back();  // the first of the other pass
                }
                const int polygon = w.Polygon();
                for (size_t m = 1; m + 1 < round.size(); ++m)
                    w.Triangle({round[0], n}, {round[m], n}, {round[m + 1], n}, n, polygon);
            }
}

int AxisOf(const std::string& shape)
{
    if (shape.size() > 2 && shape.compare(shape.size() - 2, 2, "_x") == 0) return 0;
    if (shape.size() > 2 && shape.compare(shape.size() - 2, 2, "_y") == 0) return 1;
    return 2;
}

std::string BaseOf(const std::string& shape)
{
    return AxisOf(shape) == 2 ? shape : shape.substr(0, shape.size() - 2);
}

}  // namespace

bool ModelPart_KnownShape(const std::string& shape)
{
    const std::string base = BaseOf(shape);
    if (base == "block" || base == "ellipsoid" || base == "sector" || base == "hull") return base == shape;
    if (base == "wedge") return AxisOf(shape) != 2 || shape == "wedge";
    if (base == "ramp") return AxisOf(shape) != 2;
    return base == "cylinder" || base == "cone";
}

bool ModelForms_Parse(const std::string& text, ModelForms* forms, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    std::string lastForm;  // of the row before, which a "+" row continues
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            header = true;  // form, shape, x1, y1, z1, x2, y2, z2, colour
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        const std::string where = "model_parts.tsv line " + std::to_string(number) + ": ";
        if (cells.size() != 9) {
            *error = where + "9 cells expected, " + std::to_string(cells.size()) + " found";
            return false;
        }
        ModelPart part;
        part.shape = cells[1];
        const bool continues = part.shape == "+";
        if (!continues && !ModelPart_KnownShape(part.shape)) {
            *error = where + "unknown shape \"" + part.shape + "\"";
            return false;
        }
        for (int i = 0; i < 6; ++i) {
            char* end = nullptr;
            const float f = std::strtof(cells[size_t(2 + i)].c_str(), &end);
            if (end == cells[size_t(2 + i)].c_str() || *end != 0 || !std::isfinite(f)) {
                *error = where + "\"" + cells[size_t(2 + i)] + "\" is not a number";
                return false;
            }
            (i < 3 ? part.from[i] : part.to[i - 3]) = f;
        }
        char* end = nullptr;
        const unsigned long colour = std::strtoul(cells[8].c_str(), &end, 16);
        if (cells[8].size() != 6 || *end != 0) {
            *error = where + "colour \"" + cells[8] + "\" is not six hex digits";
            return false;
        }
        part.colour = uint32_t(colour);
        std::vector<ModelPart>& parts = (*forms)[cells[0]];
        if (continues) {
            if (cells[0] != lastForm || parts.empty() || parts.back().shape != "hull") {
                *error = where + "a \"+\" row follows no hull of its form";
                return false;
            }
            if (parts.back().colour != part.colour) {
                *error = where + "a \"+\" row of another colour than its hull";
                return false;
            }
            parts.back().more.push_back({part.from[0], part.from[1], part.from[2]});
            parts.back().more.push_back({part.to[0], part.to[1], part.to[2]});
        } else {
            parts.push_back(part);
        }
        lastForm = cells[0];
    }
    return true;
}

void ModelCell_Centre(int k, float* u, float* v)
{
    *u = (float(k) + 0.5f) / float(ModelCellCount);
    *v = ModelCellBand / 2;
}

std::string ModelParts_Text(const std::vector<ModelPart>& parts, float sx, float sy, float sz, ModelView view,
                            float turn, const std::vector<uint32_t>& cells, CellColours cellColours,
                            const ModelCellPlaces& places)
{
    MeshWriter w(sx > 0 ? sx : 1, sy > 0 ? sy : 1, sz > 0 ? sz : 1, view, turn, cells, cellColours, places);
    for (const ModelPart& part : parts) {
        Vec a, b;
        Corners(part, sx, sy, sz, &a, &b);
        w.Part(part.colour);
        const std::string base = BaseOf(part.shape);
        const int axis = AxisOf(part.shape);
        if (base == "block") Block(w, a, b);
        else if (base == "ellipsoid") Ellipsoid(w, a, b);
        else if (base == "cylinder") Round(w, axis, a, b, 1);
        else if (base == "cone") Round(w, axis, a, b, 0);
        else if (base == "wedge") Wedge(w, axis == 1 ? 1 : 0, a, b);
        else if (base == "sector") Sector(w, a, b);
        else if (base == "ramp") Ramp(w, axis, a, b);
        else if (base == "hull") {
            std::vector<Vec> points = {a, b};
            for (const std::array<float, 3>& k : part.more)
                points.push_back(Vec{{k[0] * sx, k[1] * sy, k[2] * sz * Up}});
            Hull(w, points);
        }
    }
    return w.Text();
}
