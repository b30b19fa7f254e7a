// The scrambling of a profile record's take-back count, points, name and
// saved level. The mask bytes are taken from the random filler of the unused
// move slots, which the masking itself leaves alone, so unmasking only needs
// the record as stored.
#pragma once

#include <cstdint>

#include "game/store/chessdatlayout.h"

namespace tamsel {

// Masks a record whose fields hold plain values and stamps currentUser into it.
void maskProfileRecord(ProfileRecord& record, std::uint8_t currentUser);

// Reverses maskProfileRecord (the current-user byte is not masked).
void unmaskProfileRecord(ProfileRecord& record);

}  // namespace tamsel
