#pragma once

#include <cstdint>

#include "Game.h"
#include "data/Constant.h"
#include "platform/SyncService.h"
#include "support/ClosedPorts.h"

namespace testsupport {

// Everything the platform, the framework and the game keep process-wide,
// back to where a new process finds it (one owner: duolink::resetProcessState),
// except that the sync and content servers are ports nothing answers on.
inline void resetProcessState(std::uint64_t seed) {
    duolink::resetProcessState(seed);
    const ClosedPorts& closed = ClosedPorts::get();
    duolink::SyncService::SetPorts(closed.sync());
    duolink::Constant::SetContentServer(closed.contentUrl());
}

}  // namespace testsupport
