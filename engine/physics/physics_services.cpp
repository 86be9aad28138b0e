#include "engine/physics/physics_services.h"

#include "engine/builtins/game_services.h"
#include "engine/physics/collision_queries.h"
#include "engine/physics/motion.h"
#include "engine/physics/motion_grid.h"

void Physics_InstallGameServices()
{
    GameBuiltinServices& s = Game_Services;
    s.collisionRectangle = Collision_Rectangle;
    s.collisionLine = Collision_Line;
    s.instancePlace = Collision_InstancePlace;
    s.placeMeeting = Collision_PlaceMeeting;
    s.placeEmpty = Collision_PlaceEmpty;
    s.placeFree = Collision_PlaceFree;
    s.moveContact = Motion_MoveContact;
    s.moveOutside = Motion_MoveOutside;
    s.moveBounce = Motion_MoveBounce;
    s.linearStep = Motion_LinearStep;
    s.potentialStep = Motion_PotentialStep;
    s.linearPath = Motion_LinearPath;
    s.potentialPath = Motion_PotentialPath;
    s.potentialSettings = Motion_PotentialSettings;
    s.gridCreate = MPGrid_Create;
    s.gridDestroy = MPGrid_Destroy;
    s.gridClearAll = MPGrid_ClearAll;
    s.gridClearCell = MPGrid_ClearCell;
    s.gridClearRectangle = MPGrid_ClearRectangle;
    s.gridAddCell = MPGrid_AddCell;
    s.gridGetCell = MPGrid_GetCell;
    s.gridAddRectangle = MPGrid_AddRectangle;
    s.gridAddInstance = MPGrid_AddInstances;
    s.gridPath = MPGrid_Path;
    s.gridDraw = MPGrid_Draw;
    s.gridToDsGrid = MPGrid_ToDsGrid;
}
