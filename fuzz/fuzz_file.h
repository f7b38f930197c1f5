// One scratch file per fuzz target, rewritten with each input, for parsers that read files.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Path of this process's scratch file (in /dev/shm when there is one) with the given
// suffix, holding exactly `size` bytes of `data`.
QString writeScratchFile(const char* suffix, const uint8_t* data, size_t size);

}  // namespace fuzzing
