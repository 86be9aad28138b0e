#include "engine/graphics/device/device.h"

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
