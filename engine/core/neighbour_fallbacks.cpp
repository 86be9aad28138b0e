// Neutral stand-ins for the services of neighbour_services.h: nothing
// happens, queries answer "none". Weak, so the owning subsystem's
// definitions take their place as soon as they are linked in.
#include "engine/core/neighbour_services.h"

#include "engine/core/builtin_variables.h"

#define KW_WEAK __attribute__((weak))

KW_WEAK void CollisionTree_AddInstance(CInstance*) {}
KW_WEAK void CollisionTree_QueueUpdate(CInstance*) {}
KW_WEAK void CollisionTree_MoveInstance(CInstance*, const InstanceBox*) {}
KW_WEAK void CollisionTree_RemoveInstance(CInstance*) {}

KW_WEAK void Layer_AttachInstance(CRoomData*, CInstance*) {}
KW_WEAK void Layer_OnDepthChanged(CRoomData*, CInstance*) {}
KW_WEAK void Layer_UpdateInstanceOrder(CRoomData*, CInstance*) {}
KW_WEAK CRoomLayer* Layer_FindById(CRoomData*, int32_t) { return nullptr; }
KW_WEAK bool Layer_IsDynamic(const CRoomLayer*) { return false; }
KW_WEAK void Layer_DetachInstance(CRoomData*, CInstance*) {}
KW_WEAK void Layer_PlaceInstance(CRoomData*, CRoomLayer*, CInstance*) {}

KW_WEAK void Physics_CreateInstanceBody(CInstance*, CRoomData*) {}
KW_WEAK void Physics_DestroyInstanceBody(CInstance*) {}
KW_WEAK bool Physics_GetInstanceVariable(CInstance*, int32_t, int32_t, double*) { return false; }
KW_WEAK bool Physics_SetInstanceVariable(CInstance*, int32_t, double) { return false; }

KW_WEAK double Path_GetLength(int32_t) { return -1.0; }
KW_WEAK bool Path_PositionAt(int32_t, double, double*, double*, double*) { return false; }

KW_WEAK void Room_PerformEventAll(int32_t, int32_t) {}
KW_WEAK void RunCmd_GotoRoom(int32_t) {}

KW_WEAK int32_t IO_GetMouseButton(int32_t) { return 0; }
KW_WEAK int32_t IO_GetLastMouseButton(int32_t) { return 0; }
KW_WEAK void IO_SetMouseButton(int32_t, int32_t) {}
KW_WEAK void IO_SetLastMouseButton(int32_t, int32_t) {}
KW_WEAK int32_t IO_GetCurrentKey() { return 0; }
KW_WEAK int32_t IO_GetLastKey() { return 0; }
KW_WEAK void IO_SetCurrentKey(int32_t) {}
KW_WEAK void IO_SetLastKey(int32_t) {}
KW_WEAK uint32_t IO_GetLastChar() { return 0; }
KW_WEAK void IO_SetLastChar(uint32_t) {}
KW_WEAK const char* IO_GetKeyboardString() { return ""; }
KW_WEAK void IO_SetKeyboardString(const char*) {}
KW_WEAK double Window_DeviceMouseRoomX(int32_t) { return 0.0; }
KW_WEAK double Window_DeviceMouseRoomY(int32_t) { return 0.0; }

KW_WEAK const char* TempDir_Get() { return ""; }
KW_WEAK const char* Runner_SaveAreaPrefix() { return ""; }
KW_WEAK const char* Runner_ProgramPath() { return ""; }
KW_WEAK bool Background_IsValid(int32_t) { return false; }
KW_WEAK int32_t Background_GetWidth(int32_t) { return 0; }
KW_WEAK int32_t Background_GetHeight(int32_t) { return 0; }

KW_WEAK uint64_t EventPassCounter = 0;
KW_WEAK int32_t Fps = 0;
KW_WEAK float FpsReal = 0.0f;
KW_WEAK int64_t DeltaTime = 0;
KW_WEAK int32_t AsyncLoadMap = -1;
KW_WEAK int32_t EventDataMap = -1;
KW_WEAK int32_t DisplayAALevels = 0;
KW_WEAK int32_t ApplicationSurfaceId = int32_t(0xFEEEDEADu);
KW_WEAK int32_t ViewCurrent = 0;
KW_WEAK uint8_t ActionRelative = 0;
KW_WEAK CRoomData* ActiveRoom = nullptr;
KW_WEAK int32_t ActiveRoomIndex = -1;
KW_WEAK CInstance* LayerScriptInstance = nullptr;
KW_WEAK CInstance* CameraScriptInstance = nullptr;

namespace {
bool PlatformZero(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, 0);
    return true;
}
bool PlatformNoBrowser(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, -1);
    return true;
}
}  // namespace

KW_WEAK void Vantoo_Functions_RegisterVariables()
{
    BuiltinVariable_Register("os_type", PlatformZero, nullptr);
    BuiltinVariable_Register("os_device", PlatformZero, nullptr);
    BuiltinVariable_Register("os_version", PlatformZero, nullptr);
    BuiltinVariable_Register("os_browser", PlatformNoBrowser, nullptr);
    BuiltinVariable_Register("browser_width", PlatformZero, nullptr);
    BuiltinVariable_Register("browser_height", PlatformZero, nullptr);
}
