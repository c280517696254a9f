#pragma once

// The wrong way up: the lower area reaches for the higher one.
#include "high/High.h"

struct Low {};
