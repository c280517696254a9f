#pragma once

#include <string>

namespace duolink::content {

// The file of the installed font that best matches the family and fontconfig
// weight (FC_WEIGHT_*). Empty when fontconfig finds no readable file. `exact`
// tells whether the match is of the family asked for.
std::string findFontFile(const std::string& family, int weight, bool* exact = nullptr);

}  // namespace duolink::content
