/*
 * Declares an empty Low type and includes no other header.
 */
#pragma once

struct Low {};
