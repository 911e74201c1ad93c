#pragma once

// The key table a new keyboard ships with: what the factory default profile sends, both layers. The library
// cannot reach the key model, so the table is held here as data; the conversion tests prove it equals what
// the factory profile writes.

#include "KeyDefine.h"

#include <array>
#include <cstdint>
#include <vector>

// Stored payloads per slot, as the keyboard keeps them after a complete key write.
std::array<std::vector<std::uint8_t>, kSlotCount> factoryKeyTable();
