// Test support: a TextbaseImage straight from the bytes of the seven files
// (a built fixture textbase, or the pieces of a fuzz input), without a
// directory; files beside the textbase are added by the test.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "orqtb/textbase_image.h"
#include "testing/textbase_fixture.h"

namespace orq::orqtb::test_support {

// `files` in the order of basemend::TEXTBASE_FILE_KINDS.
inline TextbaseImage image_of(const std::string& name, std::span<const std::vector<uint8_t>> files) {
  TextbaseImage image;
  image.textbase = name;
  for (int k = 0; k < basemend::TEXTBASE_FILE_COUNT; ++k) {
    image.files[k].name = name + "." + basemend::TEXTBASE_FILE_KINDS[k].extension;
    if (static_cast<size_t>(k) < files.size()) image.files[k].bytes = files[k];
  }
  image.lock_name = name + ".OR%";
  image.marker_name = name + ".$00";
  return image;
}

inline TextbaseImage image_of(const orq::testing::TextbaseFiles& built) {
  std::vector<std::vector<uint8_t>> files;
  for (const basemend::TextbaseFileKind& kind : basemend::TEXTBASE_FILE_KINDS)
    files.push_back(built.files.at(kind.extension));
  return image_of(built.name, files);
}

}  // namespace orq::orqtb::test_support
