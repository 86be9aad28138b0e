// Text built-ins of the Graphic group: font and alignment, measuring and
// drawing plain, transformed and coloured text with the text module.
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/text.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/value_text.h"

namespace {

float F(RValue* args, int i) { return VTGF(args, i); }
uint32_t C(RValue* args, int i) { return uint32_t(VTGI32(args, i)); }

// The text of argument 2, any kind, freed when the call ends.
class DrawnText {
public:
    explicit DrawnText(const RValue* value) { Value_ToTextBuffer(value, 1024, &text); }
    ~DrawnText() { Mem_Free(text); }
    DrawnText(const DrawnText&) = delete;
    DrawnText& operator=(const DrawnText&) = delete;
    const char* get() const { return text; }

private:
    char* text = nullptr;
};

void SetFont(RValue&, CInstance*, CInstance*, int, RValue* a) { Graphic_SetFont(VTGI32(a, 0)); }
void SetHAlign(RValue&, CInstance*, CInstance*, int, RValue* a) { Graphic_SetHAlign(VTGI32(a, 0)); }
void SetVAlign(RValue&, CInstance*, CInstance*, int, RValue* a) { Graphic_SetVAlign(VTGI32(a, 0)); }

// The measuring rows need a string (the getter reports anything else).
const char* Measured(RValue* a)
{
    const char* text = VTGS(a, 0);
    // The getter gives no text for an object or a string without a payload: measured as empty, not read.
    return text ? text : "";
}
void Width(RValue& result, CInstance*, CInstance*, int, RValue* a) { result = Value_Real(Text_Width(Measured(a), -1)); }
void Height(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    result = Value_Real(Text_Height(Measured(a), -1, -1));
}
void WidthExt(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    const char* text = Measured(a);
    // The line spacing is read, so a kind its getter refuses is reported, though no
    // width depends on it.
    (void)VTGI32(a, 1);
    result = Value_Real(Text_Width(text, VTGI32(a, 2)));
}
void HeightExt(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    const char* text = Measured(a);
    result = Value_Real(Text_Height(text, VTGI32(a, 1), VTGI32(a, 2)));
}

void Draw(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_Draw(F(a, 0), F(a, 1), t.get(), -1, -1);
}
void DrawExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_Draw(F(a, 0), F(a, 1), t.get(), VTGI32(a, 3), VTGI32(a, 4));
}
void DrawTransformed(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_DrawTransformed(F(a, 0), F(a, 1), t.get(), -1, -1, F(a, 3), F(a, 4), F(a, 5));
}
void DrawExtTransformed(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_DrawTransformed(F(a, 0), F(a, 1), t.get(), VTGI32(a, 3), VTGI32(a, 4), F(a, 5), F(a, 6), F(a, 7));
}
void DrawColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_DrawColour(F(a, 0), F(a, 1), t.get(), -1, -1, C(a, 3), C(a, 4), C(a, 5), C(a, 6), F(a, 7));
}
void DrawTransformedColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_DrawTransformedColour(F(a, 0), F(a, 1), t.get(), -1, -1, F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7),
                               C(a, 8), C(a, 9), F(a, 10));
}
void DrawExtColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_DrawColour(F(a, 0), F(a, 1), t.get(), VTGI32(a, 3), VTGI32(a, 4), C(a, 5), C(a, 6), C(a, 7), C(a, 8),
                    F(a, 9));
}
void DrawExtTransformedColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DrawnText t(&a[2]);
    Text_DrawTransformedColour(F(a, 0), F(a, 1), t.get(), VTGI32(a, 3), VTGI32(a, 4), F(a, 5), F(a, 6), F(a, 7),
                               C(a, 8), C(a, 9), C(a, 10), C(a, 11), F(a, 12));
}

const BuiltinRow kRows[] = {
    {"draw_set_font", SetFont, 1, 0},
    {"draw_set_halign", SetHAlign, 1, 0},
    {"draw_set_valign", SetVAlign, 1, 0},
    {"string_width", Width, 1, 0},
    {"string_height", Height, 1, 0},
    {"string_width_ext", WidthExt, 3, 0},
    {"string_height_ext", HeightExt, 3, 0},
    {"draw_text", Draw, 3, 0},
    {"draw_text_ext", DrawExt, 5, 0},
    {"draw_text_transformed", DrawTransformed, 6, 0},
    {"draw_text_ext_transformed", DrawExtTransformed, 8, 0},
    {"draw_text_color", DrawColour, 8, 0},
    {"draw_text_colour", DrawColour, 8, 0},
    {"draw_text_transformed_color", DrawTransformedColour, 11, 0},
    {"draw_text_transformed_colour", DrawTransformedColour, 11, 0},
    {"draw_text_ext_color", DrawExtColour, 10, 0},
    {"draw_text_ext_colour", DrawExtColour, 10, 0},
    {"draw_text_ext_transformed_color", DrawExtTransformedColour, 13, 0},
    {"draw_text_ext_transformed_colour", DrawExtTransformedColour, 13, 0},
};

}  // namespace

BuiltinRowSet TextBuiltins_Rows() { return BuiltinRows_Of(kRows); }

void Value_ToTextBuffer(const RValue* value, int32_t initialCapacity, char** out)
{
    // A first allocation of no bytes would leave nowhere to write the terminator.
    int capacity = initialCapacity > 0 ? initialCapacity : 16;
    char* start = static_cast<char*>(Mem_Alloc(size_t(capacity)));
    start[0] = '\0';
    char* cursor = start;
    Value_AppendText(&cursor, &start, &capacity, value);
    size_t length = size_t(cursor - start);
    *out = static_cast<char*>(Mem_Realloc(start, length + 1));
}

void Graphic_SetFont(int32_t font) { Text_SetFont(font); }
void Graphic_SetHAlign(int32_t align) { Text_SetHAlign(align); }
void Graphic_SetVAlign(int32_t align) { Text_SetVAlign(align); }
