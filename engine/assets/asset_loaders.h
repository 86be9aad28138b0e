// Hands the archive walk the loaders of sprites, backgrounds, fonts, paths,
// time lines, options, the language table and shaders and the creator of texture
// pages, and the world and the motion planners their access to paths and
// time lines; the runner calls it at start-up, tests before they load an
// archive.
#pragma once

void Assets_Install();
// Frees sprites, backgrounds and fonts with their textures, paths, time
// lines and the language table (shutdown).
void Assets_ReleaseAll();
