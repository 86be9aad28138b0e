// The 50 instance creation codes of the three maps, as one table of
// assignments walked in order: each code sets a few variables of its own
// placed instance after its object's Create event.
#include "game/scenery/creation_codes.h"

#include "game/waves/enemy_common.h"

namespace kwl {

namespace {

struct CodeStep {
    enum Kind {
        Number,             // variable = value
        BackgroundTexture,  // variable = background_get_texture(source)
        SessionHandle,      // variable = obj_ctrlp.source (a model or texture handle)
        RippleAlarm,        // alarm[0] = random(10) + 10: the rock's first water ripple
        Alarm,              // alarm[0] = value
    };
    int32_t code;
    Kind kind;
    VariableId variable;
    double value;
    int32_t source;
};

const CodeStep steps[] = {
    {1105, CodeStep::BackgroundTexture, V::my_tex, 0, Bg::bg_house_tex1},
    {1105, CodeStep::Number, V::fd_id, 2, 0},
    {1105, CodeStep::SessionHandle, V::my_mdl, 0, V::mdl_house_m},
    {1106, CodeStep::BackgroundTexture, V::my_tex, 0, Bg::bg_house_tex3},
    {1106, CodeStep::Number, V::fd_id, 4, 0},
    {1106, CodeStep::SessionHandle, V::my_mdl, 0, V::mdl_house_m},
    {1107, CodeStep::BackgroundTexture, V::my_tex, 0, Bg::bg_house_tex2},
    {1107, CodeStep::Number, V::fd_id, 3, 0},
    {1108, CodeStep::BackgroundTexture, V::my_tex, 0, Bg::bg_house_tex4},
    {1108, CodeStep::Number, V::fd_id, 5, 0},
    {1109, CodeStep::SessionHandle, V::my_tex, 0, V::tex_stationwagon2},
    {1110, CodeStep::Number, V::fd_id, 2, 0},
    {1111, CodeStep::Number, V::fd_id, 4, 0},
    {1112, CodeStep::Number, V::fd_id, 3, 0},
    {1113, CodeStep::Number, V::fd_id, 5, 0},
    {1114, CodeStep::SessionHandle, V::my_tex, 0, V::tex_stationwagon2},
    {1115, CodeStep::Number, V::ht, 2.5, 0},
    {1116, CodeStep::Number, V::ht, 0.5, 0},
    {1117, CodeStep::Number, V::ht, 0.5, 0},
    {1118, CodeStep::Number, V::ht, 2, 0},
    {1119, CodeStep::Number, V::fd_id, 10, 0},
    {1121, CodeStep::Number, V::ht, 1.5, 0},
    {1122, CodeStep::Number, V::ht, 1, 0},
    {1123, CodeStep::Number, V::ht, 1.5, 0},
    {1124, CodeStep::Number, V::ht, 1, 0},
    {1125, CodeStep::Number, V::ht, 1, 0},
    {1126, CodeStep::Number, V::ht, 1.4, 0},
    {1127, CodeStep::Number, V::ht, 1, 0},
    {1128, CodeStep::Number, V::ht, 4, 0},
    {1128, CodeStep::Number, V::z, -110, 0},
    {1129, CodeStep::Number, V::ht, 2, 0},
    {1129, CodeStep::Number, V::z, -110, 0},
    {1130, CodeStep::Number, V::ht, 6, 0},
    {1130, CodeStep::Number, V::z, -110, 0},
    {1131, CodeStep::SessionHandle, V::my_tex, 0, V::tex_pottedplant2},
    {1131, CodeStep::SessionHandle, V::my_mdl, 0, V::mdl_pottedplant2},
    {1132, CodeStep::RippleAlarm, 0, 0, 0},
    {1133, CodeStep::RippleAlarm, 0, 0, 0},
    {1134, CodeStep::RippleAlarm, 0, 0, 0},
    {1135, CodeStep::RippleAlarm, 0, 0, 0},
    {1136, CodeStep::SessionHandle, V::my_mdl, 0, V::mdl_logcabin},
    {1136, CodeStep::BackgroundTexture, V::my_tex, 0, Bg::bg_logCabin_tex},
    {1136, CodeStep::Number, V::fd_id, 4, 0},
    {1136, CodeStep::Number, V::is_logcabin, 1, 0},
    {1136, CodeStep::Alarm, 0, 20, 0},
    {1137, CodeStep::Number, V::fd_id, 4, 0},
    {1138, CodeStep::RippleAlarm, 0, 0, 0},
    {1139, CodeStep::RippleAlarm, 0, 0, 0},
    {1140, CodeStep::RippleAlarm, 0, 0, 0},
    {1141, CodeStep::RippleAlarm, 0, 0, 0},
    {1142, CodeStep::RippleAlarm, 0, 0, 0},
    {1143, CodeStep::RippleAlarm, 0, 0, 0},
    {1144, CodeStep::RippleAlarm, 0, 0, 0},
    {1145, CodeStep::RippleAlarm, 0, 0, 0},
    {1146, CodeStep::Number, V::ht, 4, 0},
    {1147, CodeStep::Number, V::ht, 5, 0},
    {1147, CodeStep::Number, V::z, -1000, 0},
    {1148, CodeStep::Number, V::ht, 8, 0},
    {1149, CodeStep::Number, V::ht, 5, 0},
    {1149, CodeStep::Number, V::z, -1000, 0},
    {1150, CodeStep::Number, V::ht, 1, 0},
    {1150, CodeStep::Number, V::z, -1000, 0},
    {1151, CodeStep::Number, V::ht, 1.5, 0},
    {1152, CodeStep::BackgroundTexture, V::tex, 0, Bg::bg_dodgeball3},
    {1153, CodeStep::SessionHandle, V::my_tex, 0, V::tex_pottedplant2},
    {1153, CodeStep::SessionHandle, V::my_mdl, 0, V::mdl_pottedplant2},
    {1154, CodeStep::SessionHandle, V::my_tex, 0, V::tex_pottedplant2},
    {1154, CodeStep::SessionHandle, V::my_mdl, 0, V::mdl_pottedplant2},
};

}  // namespace

void CreationCode_Run(Ctx& c, int32_t code)
{
    int32_t statement = 0;
    for (const CodeStep& s : steps) {
        if (s.code != code) continue;
        c.At(++statement);
        switch (s.kind) {
        case CodeStep::Number:
            Set(c, s.variable, s.value);
            break;
        case CodeStep::BackgroundTexture:
            Set(c, s.variable, Texture(c, s.source));
            break;
        case CodeStep::SessionHandle:
            Set(c, s.variable, GetOf(Obj::obj_ctrlp, s.source));
            break;
        case CodeStep::RippleAlarm: {
            const Val wait = Random(c, 10);
            SetAlarm(c, 0, wait + Val(10));
            break;
        }
        case CodeStep::Alarm:
            SetAlarm(c, 0, s.value);
            break;
        }
    }
}

}  // namespace kwl
