// Hands the archive walk the loaders of sprites, backgrounds and fonts and
// the creator of texture pages; the runner calls it at start-up, tests
// before they load an archive.
#pragma once

void Assets_Install();
// Frees sprites, backgrounds and fonts with their textures (shutdown).
void Assets_ReleaseAll();
