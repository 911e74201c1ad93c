#pragma once

// Symbols of libOrvoHWI that the program may use; everything else stays inside the library.
#define ORVOHWI_EXPORT __attribute__((visibility("default")))
