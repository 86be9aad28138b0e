// The stand-in pictures of the game's sprites: button and key icons that
// show their button or key, sheets and labels with words, shapes that are
// see-through where the game draws them over something. Drawn in code and
// with a font of the system, so the data stays generated and deterministic.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/lib/archive_writer.h"

// A picture in the making: 0xAARRGGBB pixels, straight alpha, drawn over
// with coverage taken from 4 x 4 samples per pixel.
class PictureCanvas {
public:
    PictureCanvas(int32_t width, int32_t height, uint32_t argb = 0);

    int32_t Width() const { return image.width; }
    int32_t Height() const { return image.height; }
    // Lays rgb at the coverage given (0..1) times alpha over the pixel.
    void Blend(int32_t x, int32_t y, uint32_t rgb, double alpha);
    void Rect(double x0, double y0, double x1, double y1, uint32_t rgb, double alpha = 1.0);
    void RoundRect(double x0, double y0, double x1, double y1, double radius, uint32_t rgb, double alpha = 1.0);
    void Ellipse(double cx, double cy, double rx, double ry, uint32_t rgb, double alpha = 1.0);
    void Ring(double cx, double cy, double r, double thickness, uint32_t rgb, double alpha = 1.0);
    void Polygon(const std::vector<std::pair<double, double>>& points, uint32_t rgb, double alpha = 1.0);
    // A straight stroke of the given width between two points.
    void Line(double x0, double y0, double x1, double y1, double width, uint32_t rgb, double alpha = 1.0);

    ImageDescription image;
};

// Text drawn with FreeType from a DejaVu font; without the font files the
// text is left out (the shapes stay).
class PictureText {
public:
    explicit PictureText(const std::string& fontFolder);
    ~PictureText();
    PictureText(const PictureText&) = delete;
    PictureText& operator=(const PictureText&) = delete;

    bool HasFont() const;
    // Width in pixels of one line at the size (pixels per em).
    double Measure(const std::string& line, double size, bool bold = true) const;
    // Lines ('\n') centred on (cx, cy) at the size, made smaller until every
    // line fits maxWidth (0: no limit). align: -1 left edge at cx, 0 centred.
    void Draw(PictureCanvas& canvas, const std::string& text, double cx, double cy, double size, uint32_t rgb,
              double maxWidth = 0, bool bold = true, int align = 0, double alpha = 1.0) const;

private:
    struct Faces;
    std::unique_ptr<Faces> faces;
};

// The picture of frame `frame` of the sprite or background (frame 0), or
// false when it keeps the placeholder of its name.
bool ContentPictures_Sprite(const PictureText& text, const std::string& name, int32_t width, int32_t height,
                            int32_t frame, ImageDescription* image);

// The title a superpower's badge (frame k of spr_dreams, superpower k) carries;
// empty for frame 0 and past the last badge.
const char* ContentPictures_SuperpowerTitle(int32_t frame);

// The achievement title poster n (bg_poster<n>) carries; empty past the last.
const char* ContentPictures_AchievementTitle(int32_t poster);

// A model's texture: the colour the manifest gives it, with a faint weave; and
// the colour cells of the models drawn with it under the game's light
// (ModelCell_Centre), cell k in the texture's colour times cells[k].
ImageDescription ContentPictures_Texture(uint32_t colour, int32_t width, int32_t height,
                                         const std::vector<uint32_t>& cells = {});
// One opaque colour over the whole image, edge to edge.
ImageDescription ContentPictures_Plain(uint32_t colour, int32_t width, int32_t height);

// The texture positions of the spots a painted picture carries colours in for
// the models drawn with it under the game's light (ModelCellPlaces), in
// thousandths; none for a picture without spots.
std::vector<std::array<float, 2>> ContentPictures_SpotPlaces(const std::string& name);
// Spot k in cells[k], opaque: the texels a filtered read at its place takes
// (one, where the place lies all but at a texel's middle).
void ContentPictures_PaintSpots(const std::string& name, const std::vector<uint32_t>& cells,
                                ImageDescription* image);
