#pragma once

// The level record is held by the data store's level lists, so it is
// defined with them in data/; boards and readers include it from here.
#include "data/LevelUO.h"
