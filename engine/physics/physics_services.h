// Installs the physics subsystem's cores behind the Game group's collision,
// motion and motion-planning built-ins (Game_Services).
#pragma once

void Physics_InstallGameServices();
