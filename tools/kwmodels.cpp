// kwmodels: counts what each stand-in model costs to draw.
//
//   kwmodels <manifest folder>
//
// prints, for every model of the manifest, its triangles, their corners and
// the distinct vertices among them (the corners equal in every value, which
// the merged model draw indexes and processes once), then the sums by folder
// (Enemy, PlayerParts, Weapons, WorldStuff, Misc) and in all.
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tools/lib/content_manifest.h"

namespace {

struct Cost {
    long models = 0, corners = 0, distinct = 0;
    void Add(const Cost& c)
    {
        models += c.models, corners += c.corners, distinct += c.distinct;
    }
};

// The model text is a header of three lines, a vertex a line, and the end.
Cost CostOf(const std::string& text)
{
    Cost cost;
    cost.models = 1;
    std::istringstream in(text);
    std::set<std::string> seen;
    int line = 0;
    for (std::string row; std::getline(in, row); ++line) {
        if (line < 3 || row.rfind("1\r", 0) == 0) continue;
        ++cost.corners;
        seen.insert(row);
    }
    cost.distinct = long(seen.size());
    return cost;
}

void Print(const char* name, const Cost& c)
{
    std::printf("%-48s %5ld %7ld %7ld %7ld\n", name, c.models, c.corners / 3, c.corners, c.distinct);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwmodels <manifest folder>\n");
        return 2;
    }
    Manifest manifest;
    std::string error;
    if (!Manifest_Load(argv[1], &manifest, &error)) {
        std::fprintf(stderr, "kwmodels: %s\n", error.c_str());
        return 1;
    }
    std::printf("%-48s %5s %7s %7s %7s\n", "model", "count", "tris", "corners", "vertices");
    std::map<std::string, Cost> folders;
    Cost all;
    for (const ManifestModel& model : manifest.models) {
        const Cost c = CostOf(Manifest_ModelText(model));
        Print(model.path.c_str(), c);
        folders[model.path.substr(0, model.path.find('/'))].Add(c);
        all.Add(c);
    }
    std::printf("\n");
    for (const auto& [folder, c] : folders) Print(folder.c_str(), c);
    Print("all", all);
    return 0;
}
