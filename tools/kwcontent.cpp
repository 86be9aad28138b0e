// kwcontent: builds the game's data from the manifest under content/.
//
//   kwcontent <manifest folder> <output folder>
//
// writes <output folder>/data.win, the archive the runner loads beside the
// program, the streamed music files (snd_music_track1.ogg ...), the model
// files in their folders (WorldStuff/tree.d3d ...), and
// <output folder>/functions.txt, the compiled functions' names
// in code-index order (a spare entry is an empty line).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/lib/archive_writer.h"
#include "tools/lib/content_manifest.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwcontent <manifest folder> <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1], output = argv[2];
    Manifest manifest;
    ArchiveDescription archive;
    std::vector<ManifestFile> beside;
    std::string error;
    if (!Manifest_Load(folder, &manifest, &error) ||
        !Manifest_BuildArchive(manifest, ManifestBuildOptions(), &archive, &beside, &error)) {
        std::fprintf(stderr, "kwcontent: %s\n", error.c_str());
        return 1;
    }
    const std::string dataPath = output + "/data.win";
    if (!ArchiveWriter_WriteFile(archive, dataPath.c_str())) {
        std::fprintf(stderr, "kwcontent: cannot write %s\n", dataPath.c_str());
        return 1;
    }
    for (const ManifestFile& file : beside) {
        std::ofstream out(output + "/" + file.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "kwcontent: cannot write %s/%s\n", output.c_str(), file.name.c_str());
            return 1;
        }
    }
    for (const ManifestModel& model : manifest.models) {
        const std::string path = output + "/" + model.path;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << Manifest_ModelText(model);
        if (!out) {
            std::fprintf(stderr, "kwcontent: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::ofstream names(output + "/functions.txt", std::ios::binary);
    for (const std::string& name : Manifest_FunctionNames(manifest)) names << name << '\n';
    if (!names) {
        std::fprintf(stderr, "kwcontent: cannot write %s/functions.txt\n", output.c_str());
        return 1;
    }
    return 0;
}
