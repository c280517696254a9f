// The fuzz targets run in English: no catalogue is built in.
#include "i18n/Embedded.h"

namespace duolink::i18n {

const EmbeddedCatalog kEmbeddedCatalogs[] = {{"", nullptr, 0}};
const std::size_t kEmbeddedCatalogCount = 0;

}  // namespace duolink::i18n
