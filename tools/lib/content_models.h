// Composite stand-in models: a model drawn as several coloured parts (a head,
// a body and limbs; a trunk and a crown), written as one triangle list of
// coloured vertices in the .d3d text the engine reads.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One part of a form, in fractions of the model's size: x and y from -0.5 to
// 0.5 about the origin, z from 0 (the origin's plane) to 1 (the model's full
// height, on its rising side).
struct ModelPart {
    std::string shape;       // block, ellipsoid, cylinder, cone, wedge, sector, ramp, hull; a "_x" or "_y" suffix lays the axis along x or y
    // Corners; a cone's tip and a wedge's ridge are on the "to" side of the
    // axis. A sector is an upright prism over the triangle from the upright
    // axis to the two corners' level points, between their heights. A ramp
    // (ramp_x or ramp_y only) lies along its axis over the right triangle
    // across it whose long side runs from the "from" corner to the "to" one,
    // level at the "to" height and upright at the "from" place. A hull is
    // the convex hull of its corners: these two and `more`, those of the "+"
    // rows that follow its row.
    float from[3] = {}, to[3] = {};
    std::vector<std::array<float, 3>> more;
    uint32_t colour = 0xFFFFFF;      // 0xRRGGBB times the texture; white (0xFFFFFF) follows the draw colour and alpha
};

// The named forms: parts per form, in the order they are drawn.
using ModelForms = std::map<std::string, std::vector<ModelPart>>;

// Reads model_parts.tsv text (columns form, shape, x1, y1, z1, x2, y2, z2,
// colour); false with a message naming the row at the first bad cell. A row
// of shape "+" adds its two corners to the hull of the row before it, of
// the same form and colour.
bool ModelForms_Parse(const std::string& text, ModelForms* forms, std::string* error);

// Whether a shape name is one the parts may use.
bool ModelPart_KnownShape(const std::string& shape);

// Colour cells. Under the game's light a vertex takes its colour from the
// texture and the light alone: the device's default material sources make a
// vertex colour the diffuse colour only, and the game defines no light but the
// ambient one. A texture the game draws a model with under its light therefore
// carries the colours of the model's coloured parts in cells, patches along its
// top edge, and each such part takes its texture position at the middle of its
// colour's cell. Cell k of ModelCellCount spans u from k / ModelCellCount to
// (k + 1) / ModelCellCount and v from 0 to ModelCellBand.
constexpr int ModelCellCount = 8;
constexpr float ModelCellBand = 3.0f / 16.0f;
// Below this v no uncoloured part of a model with cells takes its texture
// positions: the band and a margin that filtering never crosses.
constexpr float ModelCellClear = 0.25f;

// The texture position of the middle of cell k.
void ModelCell_Centre(int k, float* u, float* v);

// A painted picture (no weave) that the game also lays whole over a floor or
// a wall would show a band of cells there: it carries each colour in a spot
// instead, the few texels a filtered read at one texture position takes, at a
// place the picture chooses (ContentPictures_SpotPlaces). Cell k's texture
// position is then places[k], in thousandths, as a model's text keeps it.
using ModelCellPlaces = std::vector<std::array<float, 2>>;

// Where a model is seen largest, which sets how finely its round parts are
// drawn: in a match, or close up on the menus' pages (the players and what
// they hold).
enum class ModelView { Match, Close };

// The .d3d text of a model of size (sx, sy, sz) drawn as the parts: the version
// line, the command count, a triangle list begun, one vertex with normal and
// texture position per line (coloured unless its part is white), the list
// ended (CR LF line ends). Faces that lie within another part are left out,
// and faces meeting along an edge meet at the same corners.
// The model rises towards +z (up in the world) from its origin. `turn` turns
// the whole model about its upright axis by that many degrees, counter-
// clockwise on the room's map (whose y runs south), as the game's angles run:
// a form laid along the axes stands at a slant (a bridge at 45 degrees).
// `cells` are the colour cells of the textures the model is drawn with under
// the game's light: a part whose colour is cell k takes the middle of cell k
// (or `places`[k], a painted picture's spot) as its texture position. With
// CellColours::AlsoOnVertices it keeps its colour on its vertices too, for
// the drawings without light (a model drawn lit only); with
// CellColours::Only its vertices take the draw colour as a
// white part's do, so that drawn without light, in white, it shows the cell's
// colour once and not that colour times its own (a model drawn both ways).
enum class CellColours { AlsoOnVertices, Only };
std::string ModelParts_Text(const std::vector<ModelPart>& parts, float sx, float sy, float sz,
                            ModelView view = ModelView::Match, float turn = 0,
                            const std::vector<uint32_t>& cells = {},
                            CellColours cellColours = CellColours::AlsoOnVertices,
                            const ModelCellPlaces& places = {});
