// Cameras: a view rectangle in the room with its view and projection
// matrices and the rules by which it follows an instance, kept in one
// registry under integer ids; the camera_* and view_get/set_* built-ins.
#pragma once

#include <cstdint>

#include "engine/graphics/matrix.h"

struct ViewCamera {
    int32_t id;
    Matrix44 projection;
    Matrix44 view;
    Matrix44 viewProjection;
    Matrix44 inverseProjection;
    Matrix44 inverseView;
    Matrix44 inverseViewProjection;
    float viewX, viewY, viewWidth, viewHeight;
    float speedX, speedY;
    float borderX, borderY;
    float angle;
    int32_t target;        // -1 none, an object index, or an instance id (100000 and above)
    int32_t beginScript, endScript, updateScript;
    bool is2D;
    bool viewChanged;
};

void ViewCamera_Init(ViewCamera* camera);
int32_t ViewCamera_GetId(const ViewCamera* camera);
void ViewCamera_SetViewMat(ViewCamera* camera, const Matrix44* m);
void ViewCamera_SetProjMat(ViewCamera* camera, const Matrix44* m);
void ViewCamera_Build2D(ViewCamera* camera, float cx, float cy);
void ViewCamera_Build3D(ViewCamera* camera, float cx, float cy);
// Rebuilds around a centre: 3D when the projection is a perspective one.
void ViewCamera_Rebuild(ViewCamera* camera, float cx, float cy);
void ViewCamera_Update(ViewCamera* camera);
void ViewCamera_Apply(ViewCamera* camera);
// The room-space images of the clip-space corners (-1, 1), (1, 1), (1, -1),
// (-1, -1) as x, y pairs, a camera whose view changed updated first; false when no
// camera has the id.
bool ViewCamera_GetCorners(int32_t id, float corners[8]);
void ViewCamera_RunScript(ViewCamera* camera, int32_t script);
void ViewCamera_RunBeginScript(ViewCamera* camera);
void ViewCamera_RunEndScript(ViewCamera* camera);
inline bool ViewCamera_Is2D(const ViewCamera* camera) { return camera->is2D; }
inline bool ViewCamera_GetFlag(const ViewCamera* camera) { return camera->viewChanged; }

struct RoomViewEntry;
class IBuffer;
namespace save_io {
class SaveCursor;
}

ViewCamera* CameraRegistry_Create();
int32_t CameraRegistry_IndexOf(int32_t id);
ViewCamera* CameraRegistry_Find(int32_t id);
void CameraRegistry_SetActive(int32_t id);
ViewCamera* CameraRegistry_GetActive();
void CameraRegistry_Destroy(int32_t id);
ViewCamera* CameraRegistry_Clone(int32_t id);
ViewCamera* CameraRegistry_CreateFromRoomView(const RoomViewEntry* entry);
void CameraRegistry_Clear();
void CameraRegistry_FreeAll();
void CameraRegistry_CreateScriptInstance();
void CameraRegistry_FreeScriptInstance();
int32_t CameraRegistry_Count();
int32_t CameraRegistry_SlotCount();

// The camera section of a saved game, through the buffer's typed writes and
// reads. The walk passes it in the saved-state check's bytes; false when it
// does not lie whole in them.
void CameraRegistry_Save(IBuffer* buffer);
void CameraRegistry_Load(IBuffer* buffer);
bool CameraRegistry_WalkSaved(save_io::SaveCursor* cursor);

void Camera_RegisterBuiltins();
