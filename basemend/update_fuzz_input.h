// The input of the whole-update fuzz target: the seven files of a target
// textbase and its BASEMEND.ORQ, each as a 16-bit little-endian length and
// that many bytes (a length beyond the input takes what is left; missing
// files are empty). Shared by the harness and its seeds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orq::basemend::fuzz {

inline constexpr size_t UPDATE_FILE_COUNT = 8;
// In order: the seven extensions, then the supplemental textbase.
inline constexpr const char* UPDATE_FILE_NAMES[UPDATE_FILE_COUNT] = {
    "FZ.ORQ", "FZ.KEY", "FZ.TKY", "FZ.TIX", "FZ.TPT", "FZ.FTX", "FZ.FKY", "BASEMEND.ORQ"};

inline std::array<std::vector<uint8_t>, UPDATE_FILE_COUNT> split_update_input(const uint8_t* data,
                                                                              size_t size) {
  std::array<std::vector<uint8_t>, UPDATE_FILE_COUNT> files;
  size_t at = 0;
  for (auto& file : files) {
    if (size - at < 2) break;
    size_t length = static_cast<size_t>(data[at] | (data[at + 1] << 8));
    at += 2;
    if (length > size - at) length = size - at;
    file.assign(data + at, data + at + length);
    at += length;
  }
  return files;
}

inline std::string join_update_input(const std::array<std::vector<uint8_t>, UPDATE_FILE_COUNT>& files) {
  std::string input;
  for (const auto& file : files) {
    const size_t length = file.size() < 0xFFFF ? file.size() : 0xFFFF;
    input.push_back(static_cast<char>(length & 0xFF));
    input.push_back(static_cast<char>(length >> 8));
    input.append(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return input;
}

}  // namespace orq::basemend::fuzz
