// Registration of every built-in function group, in the one fixed order that
// gives each built-in its table index. Run by the archive's header pass,
// before the window exists.
#pragma once

void InitKWLFunctions();
