/*
 * Switches looks by setting every child's visibility, skipping null entries.
 */
#include "pages/MultipleView.h"

namespace duolink {

void MultipleView::Index(int i) {
    _index = i;
    for (std::size_t k = 0; k < Objects.size(); ++k)
        if (auto* o = Objects[k].get()) o->visible(int(k) == i);
}

}  // namespace duolink
