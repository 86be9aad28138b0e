#include "engine/graphics/device/device.h"

#include <cstring>

bool DeviceTexture::Write(const DeviceRect& rect, const void* pixels, int32_t pitch)
{
    if (!pixels || rect.left < 0 || rect.top < 0 || rect.right > Width() || rect.bottom > Height() ||
        rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    const int32_t rows = rect.bottom - rect.top;
    const size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(Device_FormatBytes(Format()));
    if (pitch < 0 || static_cast<size_t>(pitch) < rowBytes) return false;
    DeviceLockedRect locked;
    if (!Lock(0, &locked, &rect, 0)) return false;
    for (int32_t row = 0; row < rows; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                    static_cast<const uint8_t*>(pixels) + static_cast<size_t>(row) * pitch, rowBytes);
    Unlock(0);
    return true;
}

uint32_t Device_VertexCount(DevicePrimitive type, uint32_t primitiveCount)
{
    switch (type) {
    case DEVPRIM_LINELIST: return primitiveCount * 2;
    case DEVPRIM_LINESTRIP: return primitiveCount + 1;
    case DEVPRIM_TRIANGLELIST: return primitiveCount * 3;
    case DEVPRIM_TRIANGLESTRIP:
    case DEVPRIM_TRIANGLEFAN: return primitiveCount + 2;
    default: return primitiveCount;
    }
}

uint32_t Device_FVFSize(uint32_t fvf)
{
    uint32_t size = 0;
    switch (fvf & DEVFVF_POSITION_MASK) {
    case DEVFVF_XYZ: size = 12; break;
    case DEVFVF_XYZRHW: size = 16; break;
    default: break;
    }
    if (fvf & DEVFVF_NORMAL) size += 12;
    if (fvf & DEVFVF_DIFFUSE) size += 4;
    if (fvf & DEVFVF_SPECULAR) size += 4;
    size += 8 * ((fvf & DEVFVF_TEXCOUNT_MASK) >> DEVFVF_TEXCOUNT_SHIFT);
    return size;
}

int32_t Device_FormatBytes(DeviceFormat format)
{
    return format == DEVFMT_A4R4G4B4 ? 2 : 4;
}

DeviceProgram* GraphicsDevice::CreateProgram(const DeviceProgramDesc&, char*, uint32_t)
{
    return new DeviceProgram();
}

void GraphicsDevice::SetProgram(DeviceProgram*) {}

void GraphicsDevice::SetShaderConstants(bool, uint32_t, const float*, uint32_t) {}
