#include "engine/assets/asset_loaders.h"

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/options.h"
#include "engine/assets/path.h"
#include "engine/assets/shader.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/assets/timeline.h"
#include "engine/physics/particle_shapes.h"
#include "engine/world/archive.h"

namespace {

// Before a load: the options' defaults, and no language table until a LANG
// chunk gives one (an empty chunk is never handed to its loader).
void ResetOptionsAndLanguage()
{
    Option_SetDefaults();
    Language_Free();
}

TPageEntry* FindParticleShapeImage(const char* nameFragment)
{
    const EmbeddedImage* image = EmbeddedImage_Find(nameFragment, true);
    return image ? image->entry : nullptr;
}

// The particle shapes take their embedded images as soon as the list is read.
bool LoadEmbeddedImages(const uint8_t* chunk, uint32_t size, uint8_t* archive)
{
    bool ok = EmbeddedImage_LoadChunk(chunk, size, archive);
    Particle_LoadShapeTextures(FindParticleShapeImage);
    return ok;
}

// The shapes' entries point into the archive: they go with the list.
void ResetEmbeddedImages()
{
    EmbeddedImage_Reset();
    Particle_LoadShapeTextures(nullptr);
}

}  // namespace

void Assets_Install()
{
    Archive_SetPageTextureCreator(Texture_CreatePageForArchive);
    Archive_RegisterChunkLoader(Archive_Tag("SPRT"), Sprite_LoadChunk, Sprite_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("BGND"), Background_LoadChunk, Background_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("FONT"), Font_LoadChunk, Font_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("PATH"), Path_LoadChunk, Path_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("TMLN"), TimeLine_LoadChunk, TimeLine_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("OPTN"), Option_LoadChunk, ResetOptionsAndLanguage);
    Archive_RegisterChunkLoader(Archive_Tag("LANG"), Language_LoadChunk, Language_Free);
    Archive_RegisterChunkLoader(Archive_Tag("SHDR"), Shader_LoadChunk, Shader_FreeAll);
    Path_InstallMotionAccess();
    TimeLine_InstallServices();
    Archive_RegisterChunkLoader(Archive_Tag("EMBI"), LoadEmbeddedImages, ResetEmbeddedImages);
}

void Assets_ReleaseAll()
{
    Sprite_ReleaseAll();
    Background_ReleaseAll();
    Font_ReleaseAll();
    Path_DeleteAll();
    TimeLine_ReleaseAll();
    Language_Free();
    Shader_FreeAll();
    ResetEmbeddedImages();
}
