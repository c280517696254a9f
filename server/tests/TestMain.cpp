#include <gtest/gtest.h>

#include <cstring>

#include "PgCluster.h"

// The leak checker of the sanitizer build: the PostgreSQL client libraries
// keep a result when the server drops a connection in the middle of a
// request (the dropped-connection test does that on purpose).
extern "C" const char* __lsan_default_suppressions() { return "leak:libpq.so\nleak:libpqxx\n"; }

// Besides the tests, the two fixture commands of the test run:
// --pg-start STATE and --pg-stop STATE.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--pg-start") == 0) return servertest::startClusterCommand(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--pg-stop") == 0) return servertest::stopClusterCommand(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
