// What graphics needs of subsystems not built yet: the least of the texture
// table, textured-quad drawing and the draw colour (pending_textures.cpp), the
// input module's window-input entry points (input/io_state.cpp, gamepad.cpp) and
// two file-path helpers (services/pending_files.cpp). When a subsystem lands,
// its own header replaces these declarations and its files the pending one.
#pragma once

#include <cstdint>

struct BackendTexture;

struct TextureRecord {
    BackendTexture* texture;
    int32_t width, height;
    float texelWidth, texelHeight;  // 1 / the back-end texture's size
    bool valid;
};

// A new texture of that size (a render target with its own depth surface
// when asked); the slot is valid even when the device texture failed.
int32_t Texture_CreateBlank(int32_t width, int32_t height, bool renderTarget, bool special, int32_t formatCode);
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint32_t* pixels, int32_t stride);
int32_t Texture_WrapHandle(BackendTexture* texture, int32_t width, int32_t height);
bool Texture_IsValid(int32_t id);
BackendTexture* Texture_GetHandle(int32_t id);
TextureRecord* Texture_Get(int32_t id);
void Texture_Free(int32_t id);
void Texture_ResetTable();

// Textured quads; angles in radians, colours engine colours, alpha 0..1.
void Texture_DrawAt(int32_t id, float x, float y);
void Texture_DrawTransformed(int32_t id, float originX, float originY, float x, float y, float xScale,
                             float yScale, float angle, uint32_t colour, float alpha);
void Texture_DrawRegion(int32_t id, float left, float top, float width, float height, float x, float y,
                        float xScale, float yScale, float angle, uint32_t colour, float alpha);
void Texture_DrawRegionTransformed(int32_t id, float left, float top, float width, float height, float x, float y,
                                   float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                   uint32_t c4, float alpha);
void Texture_DrawRepeated(int32_t id, float originX, float originY, float x, float y, float xScale, float yScale,
                          bool across, bool down, float areaX, float areaY, float areaWidth, float areaHeight,
                          uint32_t colour, float alpha);

// The draw colour state.
uint32_t Draw_GetColour();
float Draw_GetAlpha();
void Draw_SetColour(uint32_t colour);
void Draw_SetAlpha(float alpha);
// Clears the current render target with the colour (alpha in the top byte).
void Draw_Clear(uint32_t colour);

// The input module: the window procedure records window input into its live
// state, and coordinate conversions read the mouse of devices 0..9.
void IO_OnKeyDown(int32_t key, int32_t modifiers, bool repeat);
void IO_OnKeyUp(int32_t key, int32_t modifiers);
void IO_OnChar(uint32_t character);
void IO_OnMouseDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseUp(int32_t button, int32_t x, int32_t y);
void IO_OnWheelUp(int32_t modifiers, int32_t x, int32_t y, bool* handled);
void IO_OnWheelDown(int32_t modifiers, int32_t x, int32_t y, bool* handled);
void IO_Clear();
void OS_RaisePauseEvent();
void XInput_PollConnections();
void DInput_RefreshDevices();
void DInput_CreatePadPool();
void DInput_Init();
// The window position of a mouse device; false for a device above 9.
bool IO_GetWindowMouse(int32_t device, int32_t* x, int32_t* y);

// Files: the path under which a file may be written, and the folders of a path.
void Path_MapToSaveArea(char* out, int32_t size, const char* path);
void File_CreatePathFolders(const char* path);
