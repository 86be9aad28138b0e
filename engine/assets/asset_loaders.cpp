#include "engine/assets/asset_loaders.h"

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/world/archive.h"

void Assets_Install()
{
    Archive_SetPageTextureCreator(Texture_CreatePageForArchive);
    Archive_RegisterChunkLoader(Archive_Tag("SPRT"), Sprite_LoadChunk, Sprite_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("BGND"), Background_LoadChunk, Background_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("FONT"), Font_LoadChunk, Font_ResetAll);
    Archive_RegisterChunkLoader(Archive_Tag("EMBI"), EmbeddedImage_LoadChunk, EmbeddedImage_Reset);
}

void Assets_ReleaseAll()
{
    Sprite_ReleaseAll();
    Background_ReleaseAll();
    Font_ReleaseAll();
    EmbeddedImage_Reset();
}
