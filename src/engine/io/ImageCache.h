#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/io/Image.h"

namespace engine {

// Generated pictures kept on disk between runs, so a start does not draw
// again what an earlier one drew. One file per key in
// Paths::contentCacheDir(), holding the key, the version it was made for,
// the size, the pixels and a checksum over all of them; the build's own
// entries, beside the shipped data, stand in for missing ones. A missing, stale
// (other version) or damaged entry is never trusted: `make` draws the
// picture again and the entry is rewritten.
class ImageCache {
public:
    // `key` is a plain file name (letters, digits, '-', '_', '.'); other
    // keys bypass the cache. `version` names what decides the pixels (the
    // generator's version and anything it depends on).
    static Image get(const std::string& key, const std::string& version, const std::function<Image()>& make);
    // Starts reading, on a worker thread, the entries the last start asked
    // for (kept in the cache folder), so they are read while the window
    // opens; get() takes a read picture when its version matches (waiting
    // for the reads if need be) and otherwise goes its usual way.
    static void prefetchLastStart();
    // The start is over: what it asked for is kept for the next one, and
    // read pictures nobody asked for are dropped.
    static void endStart();
    // The read-only folder of pictures the build drew (Paths::
    // bakedContentDir() unless set; empty: none), read when the user's
    // cache has no good entry and never written.
    static void setBakedDir(const std::string& dir);
    // Off: every get() calls `make` and nothing is read or written.
    static void setEnabled(bool on);
    static bool enabled();
    // Entries read from disk and entries made since start (for tests and
    // the start-up probe).
    static int hits();
    static int misses();
    static void reset();
};

}  // namespace engine
