#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <pqxx/pqxx>
#include <random>
#include <string>
#include <type_traits>

#include "PgCluster.h"
#include "Storage.h"

namespace servertest {

// A temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "duolink-server-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One storage back end for a test: SQLite in a temporary folder, or a fresh
// schema of the shared PostgreSQL server. `open` can be called again for a
// second handle on the same data (a restart, another process).
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<dlserver::Storage> open() = 0;
    // Empty unless the back end is unavailable here (the test is skipped).
    std::string skip;
};

class SqliteBackend : public Backend {
public:
    std::unique_ptr<dlserver::Storage> open() override {
        return dlserver::openSqlite((dir.path() / "server.db").string());
    }
    TempFolder dir;
};

class PostgresBackend : public Backend {
public:
    PostgresBackend() {
        std::string error;
        cluster = sharedCluster(skip, error);
        if (!cluster) {
            if (skip.empty()) ADD_FAILURE() << error;
            if (skip.empty()) skip = "PostgreSQL did not start";
            return;
        }
        static std::atomic<int> counter{0};
        std::random_device rd;
        // Appended, not added: GCC 12 warns falsely on "t" + string once inlined.
        schema = std::string("t").append(std::to_string(rd())).append("_").append(std::to_string(::getpid()));
        schema.append("_").append(std::to_string(counter++));
        pqxx::connection c(cluster->conninfo());
        pqxx::work w(c);
        w.exec("CREATE SCHEMA " + schema);
        w.commit();
    }
    ~PostgresBackend() override {
        if (schema.empty()) return;
        try {
            pqxx::connection c(cluster->conninfo());
            pqxx::work w(c);
            w.exec("DROP SCHEMA " + schema + " CASCADE");
            w.commit();
        } catch (const std::exception&) {
        }
    }
    std::unique_ptr<dlserver::Storage> open() override {
        // Named after the schema, so a test can find its own sessions.
        return dlserver::openPostgres(cluster->conninfo(schema) + " application_name=" + schema);
    }
    PgCluster* cluster = nullptr;
    std::string schema;
};

// Each typed storage suite runs on both backends, named in the test names.
struct BackendNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, SqliteBackend> ? "Sqlite" : "Postgres";
    }
};
using BackendTypes = ::testing::Types<SqliteBackend, PostgresBackend>;

}  // namespace servertest
