#include "tools/lib/archive_resources.h"

namespace {

template <class T, class Write>
void WriteList(ArchiveBuilder& b, const std::vector<std::optional<T>>& list, Write write)
{
    b.U32(uint32_t(list.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < list.size(); ++i) slots.push_back(b.Placeholder());
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        b.Align4();
        b.Patch(slots[i], b.Here());
        write(*list[i]);
    }
}

void WritePath(ArchiveBuilder& b, const PathDescription& p)
{
    b.StringRef(p.name);
    b.I32(p.kind);
    b.U32(p.closed);
    b.I32(p.precision);
    b.U32(uint32_t(p.points.size()));
    for (const auto& point : p.points) {
        b.F32(point.x);
        b.F32(point.y);
        b.F32(point.speed);
    }
}

void WriteTimeLine(ArchiveBuilder& b, const TimeLineDescription& t)
{
    b.StringRef(t.name);
    b.U32(uint32_t(t.moments.size()));
    std::vector<uint32_t> slots;
    for (const auto& m : t.moments) {
        b.I32(m.time);
        slots.push_back(b.Placeholder());
    }
    // Each moment's event: an action list of one action record whose word 8
    // is the code index, as object events have.
    for (size_t i = 0; i < t.moments.size(); ++i) {
        b.Patch(slots[i], b.Here());
        b.U32(1);
        uint32_t action = b.Placeholder();
        b.Patch(action, b.Here());
        for (int w = 0; w < 14; ++w) b.I32(w == 8 ? t.moments[i].codeIndex : 0);
    }
}

void WriteConstants(ArchiveBuilder& b, const OptionsDescription& o)
{
    b.U32(uint32_t(o.constants.size()));
    for (const auto& c : o.constants) {
        b.StringRef(c.first);
        b.StringRef(c.second);
    }
}

void WriteOptions(ArchiveBuilder& b, const OptionsDescription& o)
{
    if (o.newForm) {
        b.U32(0x80000000u);
        b.I32(o.version);
        b.U64(o.flags);
        b.I32(o.wordA);
        b.I32(o.windowColour);
        for (int32_t v : o.displayMode) b.I32(v);
        b.I32(o.wordB);
        b.I32(o.wordC);
        b.Zeros(8);
        b.U32(0);   // no option data block
        b.U32(o.optionByte);
        WriteConstants(b, o);
        return;
    }
    auto flag = [&](int bit) { b.U32(uint32_t(o.flags >> bit) & 1); };
    flag(0);
    flag(1);
    flag(2);
    flag(3);
    flag(4);
    b.I32(o.wordA);
    flag(5);
    flag(6);
    b.I32(o.windowColour);
    flag(7);
    for (int32_t v : o.displayMode) b.I32(v);
    flag(8);
    b.I32(o.wordB);
    flag(9);
    for (int bit = 10; bit <= 14; ++bit) flag(bit);
    b.I32(o.wordC);
    flag(15);
    flag(16);
    b.Zeros(8);
    b.U32(0);   // no option data block
    flag(17);
    b.U32(o.optionByte);
    flag(18);
    b.U32(0);
    flag(20);
    flag(21);
    flag(22);
    flag(23);
    WriteConstants(b, o);
}

void WriteLanguage(ArchiveBuilder& b, const LanguageDescription& l)
{
    b.U32(1);
    b.U32(uint32_t(l.entries.size()));
    b.U32(uint32_t(l.languages.size()));
    for (const auto& name : l.languages) b.StringRef(name);
    for (const auto& e : l.entries) {
        b.StringRef(e.key);
        b.StringRef(e.second, true);
        for (size_t i = 0; i < l.languages.size(); ++i) b.StringRef(i < e.texts.size() ? e.texts[i] : "");
    }
}

void WriteShader(ArchiveBuilder& b, const ShaderDescription& s)
{
    b.StringRef(s.name);
    b.U32(uint32_t(s.type));
    for (const std::string& source : s.sources) b.StringRef(source, true);
    b.U32(uint32_t(s.attributes.size()));
    for (const std::string& a : s.attributes) b.StringRef(a);
}

}  // namespace

const char* const ShaderPassVertexText =
    "float4x4 kw_Matrices[5];\n"
    "struct VertexIn { float4 position : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };\n"
    "struct VertexOut { float4 position : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };\n"
    "VertexOut main(VertexIn v)\n"
    "{\n"
    "    VertexOut o;\n"
    "    o.position = mul(v.position, kw_Matrices[4]);\n"
    "    o.colour = v.colour;\n"
    "    o.uv = v.uv;\n"
    "    return o;\n"
    "}\n";

const char* const ShaderPassFragmentText =
    "sampler2D kw_BaseTexture : register(s0);\n"
    "struct PixelIn { float4 colour : COLOR0; float2 uv : TEXCOORD0; };\n"
    "float4 main(PixelIn p) : COLOR0\n"
    "{\n"
    "    return tex2D(kw_BaseTexture, p.uv) * p.colour;\n"
    "}\n";

ShaderDescription ArchiveResources_Shader(const std::string& name, const std::string& fragment, int32_t type)
{
    ShaderDescription s;
    s.name = name;
    s.type = type;
    s.sources[4] = ShaderPassVertexText;
    s.sources[5] = fragment.empty() ? std::string(ShaderPassFragmentText) : fragment;
    s.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    return s;
}

void ArchiveResources_Add(ArchiveDescription& archive, const ResourceDescription& r)
{
    if (!r.paths.empty())
        archive.chunkWriters["PATH"] = [paths = r.paths](ArchiveBuilder& b) {
            WriteList(b, paths, [&](const PathDescription& p) { WritePath(b, p); });
        };
    if (!r.timeLines.empty())
        archive.chunkWriters["TMLN"] = [lines = r.timeLines](ArchiveBuilder& b) {
            WriteList(b, lines, [&](const TimeLineDescription& t) { WriteTimeLine(b, t); });
        };
    if (r.options)
        archive.chunkWriters["OPTN"] = [options = *r.options](ArchiveBuilder& b) { WriteOptions(b, options); };
    if (!r.shaders.empty())
        archive.chunkWriters["SHDR"] = [shaders = r.shaders](ArchiveBuilder& b) {
            WriteList(b, shaders, [&](const ShaderDescription& s) { WriteShader(b, s); });
        };
    if (r.language)
        archive.chunkWriters["LANG"] = [language = *r.language](ArchiveBuilder& b) { WriteLanguage(b, language); };
}
