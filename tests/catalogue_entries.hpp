// Test helper: every translation of a catalogue, for the tests of the PO files'
// reading and of the program's translations.
#pragma once

#include <cstddef>
#include <vector>

#include "console/po_file.hpp"

namespace testing_support {

// The translations of catalogue, in the order of its file.
inline std::vector<console::Translation> TranslationsIn(
    console::CatalogueView catalogue) {
  std::vector<console::Translation> all;
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    all.push_back(console::TranslationAt(catalogue, i));
  }
  return all;
}

}  // namespace testing_support
