/*
 * Builds an empty type on Low, whose header includes this one back.
 */
#pragma once

#include "low/Low.h"

struct High : Low {};
