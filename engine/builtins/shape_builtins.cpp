// Shape and user-primitive built-ins of the Graphic group: they convert their
// arguments and call the drawing core.
#include "engine/assets/path.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"

namespace {

float F(RValue* args, int i) { return VTGF(args, i); }
uint32_t C(RValue* args, int i) { return uint32_t(VTGI32(args, i)); }
bool B(RValue* args, int i) { return VTGB(args, i); }
// Some rows read their flag as a float: true above 0.
bool FloatFlag(RValue* args, int i) { return VTGF(args, i) > 0.0f; }

void Point(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_Point(F(a, 0), F(a, 1)); }
void Line(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_Line(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void LineWidth(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_LineWidth(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4));
}
void Rectangle(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_Rectangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
void RoundRect(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10.0f, 10.0f, B(a, 4));
}
void RoundRectExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), FloatFlag(a, 6));
}
void Triangle(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_Triangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), FloatFlag(a, 6));
}
void Circle(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_Circle(F(a, 0), F(a, 1), F(a, 2), B(a, 3)); }
void Ellipse(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_Ellipse(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
void Arrow(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_Arrow(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
void Button(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_Button(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
void HealthBar(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    uint32_t minColour = C(a, 6), maxColour = C(a, 7);
    Draw_HealthBar(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), minColour,
                   Colour_Merge(minColour, maxColour, 0.5), maxColour, VTGI32(a, 8), B(a, 9), B(a, 10));
}
void Path(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const float x = F(a, 1), y = F(a, 2);
    const bool absolute = B(a, 3);
    CMotionPath* path = Path_FromIndex(index);
    if (!path) {
        Error_ReportRuntime("Trying to drawn non-existing path.", false);
        return;
    }
    // An absolute path is drawn where its points are; a relative one starts at (x, y).
    if (absolute)
        path->DrawPath(0.0f, 0.0f, true);
    else
        path->DrawPath(x, y, false);
}

void PointColour(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_PointColour(F(a, 0), F(a, 1), C(a, 2)); }
void LineColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_LineColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5));
}
void LineWidthColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_LineWidthColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), C(a, 6));
}
void RectangleColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_RectangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
void RoundRectColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_RoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10.0f, 10.0f, C(a, 4), C(a, 5), B(a, 6));
}
void RoundRectColourExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_RoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
void TriangleColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_TriangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), C(a, 8), B(a, 9));
}
void CircleColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_CircleColour(F(a, 0), F(a, 1), F(a, 2), C(a, 3), C(a, 4), B(a, 5));
}
void EllipseColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_EllipseColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), B(a, 6));
}

void PrimitiveBegin(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_PrimitiveBegin(VTGI32(a, 0), -1); }
void PrimitiveBeginTexture(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_PrimitiveBegin(VTGI32(a, 0), Arg_GetPointer(a, 1));
}
void PrimitiveEnd(RValue&, CInstance*, CInstance*, int, RValue*) { Draw_PrimitiveEnd(); }
void Vertex(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_PrimitiveVertex(F(a, 0), F(a, 1)); }
void VertexColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_PrimitiveVertexColour(F(a, 0), F(a, 1), C(a, 2), F(a, 3));
}
void VertexTexture(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_PrimitiveVertexTexture(F(a, 0), F(a, 1), F(a, 2), F(a, 3));
}
void VertexTextureColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Draw_PrimitiveVertexTextureColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), F(a, 5));
}

const BuiltinRow kRows[] = {
    {"draw_point", Point, 2, 0},
    {"draw_line", Line, 4, 0},
    {"draw_line_width", LineWidth, 5, 0},
    {"draw_rectangle", Rectangle, 5, 0},
    {"draw_roundrect", RoundRect, 5, 0},
    {"draw_roundrect_ext", RoundRectExt, 7, 0},
    {"draw_triangle", Triangle, 7, 0},
    {"draw_circle", Circle, 4, 0},
    {"draw_ellipse", Ellipse, 5, 0},
    {"draw_arrow", Arrow, 5, 0},
    {"draw_button", Button, 5, 0},
    {"draw_healthbar", HealthBar, 11, 0},
    {"draw_path", Path, 4, 0},
    {"draw_point_color", PointColour, 3, 0},
    {"draw_point_colour", PointColour, 3, 0},
    {"draw_line_color", LineColour, 6, 0},
    {"draw_line_colour", LineColour, 6, 0},
    {"draw_line_width_color", LineWidthColour, 7, 0},
    {"draw_line_width_colour", LineWidthColour, 7, 0},
    {"draw_rectangle_color", RectangleColour, 9, 0},
    {"draw_rectangle_colour", RectangleColour, 9, 0},
    {"draw_roundrect_color", RoundRectColour, 7, 0},
    {"draw_roundrect_colour", RoundRectColour, 7, 0},
    {"draw_roundrect_color_ext", RoundRectColourExt, 9, 0},
    {"draw_roundrect_colour_ext", RoundRectColourExt, 9, 0},
    {"draw_triangle_color", TriangleColour, 10, 0},
    {"draw_triangle_colour", TriangleColour, 10, 0},
    {"draw_circle_color", CircleColour, 6, 0},
    {"draw_circle_colour", CircleColour, 6, 0},
    {"draw_ellipse_color", EllipseColour, 7, 0},
    {"draw_ellipse_colour", EllipseColour, 7, 0},
    {"draw_primitive_begin", PrimitiveBegin, 1, 0},
    {"draw_primitive_begin_texture", PrimitiveBeginTexture, 2, 0},
    {"draw_primitive_end", PrimitiveEnd, 0, 0},
    {"draw_vertex", Vertex, 2, 0},
    {"draw_vertex_color", VertexColour, 4, 0},
    {"draw_vertex_colour", VertexColour, 4, 0},
    {"draw_vertex_texture", VertexTexture, 4, 0},
    {"draw_vertex_texture_color", VertexTextureColour, 6, 0},
    {"draw_vertex_texture_colour", VertexTextureColour, 6, 0},
};

}  // namespace

BuiltinRowSet ShapeBuiltins_Rows() { return BuiltinRows_Of(kRows); }
