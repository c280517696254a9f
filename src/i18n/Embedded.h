#pragma once

#include <cstddef>
#include <string_view>

namespace duolink::i18n {

// A catalogue compiled into the program at build time.
struct EmbeddedCatalog {
    const char* code;
    const unsigned char* data;
    std::size_t size;
};

// Generated from po/*.po by the build.
extern const EmbeddedCatalog kEmbeddedCatalogs[];
extern const std::size_t kEmbeddedCatalogCount;

}  // namespace duolink::i18n
