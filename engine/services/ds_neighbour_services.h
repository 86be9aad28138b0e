// Services of the file and buffer modules that the containers call: whole
// files in the save area and the program directory, and the buffer table.
#pragma once

#include "engine/services/buffer_table.h"
#include "engine/services/file_io.h"
