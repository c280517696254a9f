#pragma once

#include "windows/PopMsgView.h"

namespace duolink {

// The bonus pop-up of a removed prop-tile pair: the floating message on its
// own template and message set.
class PopBounsView : public PopMsgView {};

}  // namespace duolink
