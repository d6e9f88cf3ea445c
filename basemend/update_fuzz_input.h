// The input of the whole-update fuzz target: the seven files of a target
// textbase and its BASEMEND.ORQ, in the several-files layout of
// testing/fuzz_input.h (each a 16-bit little-endian length and that many
// bytes). Shared by the harness and its seeds.
#pragma once

#include <cstddef>

namespace orq::basemend::fuzz {

inline constexpr size_t UPDATE_FILE_COUNT = 8;
// In order: the seven extensions, then the supplemental textbase.
inline constexpr const char* UPDATE_FILE_NAMES[UPDATE_FILE_COUNT] = {
    "FZ.ORQ", "FZ.KEY", "FZ.TKY", "FZ.TIX", "FZ.TPT", "FZ.FTX", "FZ.FKY", "BASEMEND.ORQ"};

}  // namespace orq::basemend::fuzz
