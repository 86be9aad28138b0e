// Start-up's first step: the layers below the runner call upward only through
// hook tables, and this fills them all (the clock's wait, the memory log's
// labels, the runtime's report and game-end calls). Test programs call it too.
#pragma once

void Runner_InstallLayerHooks();
