/*
 * Runs the admin command line in-process against a temporary data folder and checks its exit
 * codes, its output and what it leaves on disk. Most tests go through cli, which points each run
 * at the test's own folder, and then open the same database or content folder to see the effect.
 * Throughout, exit code 0 means done, 1 means that a well-formed command could not be carried out,
 * and 2 means that the command, a setting or the configuration file was not accepted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Admin.h"
#include "Backends.h"
#include "Content.h"
#include "Settings.h"

namespace {

using servertest::TempFolder;
namespace fs = std::filesystem;

// Each test gets its own fixture object, and so a new, empty data folder that goes away with it.
class AdminTest : public ::testing::Test {
protected:
    struct Run {
        int code;
        std::string out, err;
    };
    // The data folder goes in front of the given arguments, since it is a global option and the
    // command's own words follow it.
    Run cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.path().string()});
        std::ostringstream out, err;
        int code = dlserver::runCommandLine(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Opens a new handle for each call, so it sees what a command stored and not a copy held from
    // before.
    std::map<std::string, std::string> settings() {
        return dlserver::openSqlite((dir.path() / "server.db").string())->settings();
    }
    // An existing file of the same name is replaced, which lets a test reuse "a.png" with other
    // bytes.
    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // Builds only the start of a PNG: the signature, the IHDR chunk's length and name, the width
    // and height, then zeros. There is no picture data, so it suits only code that looks no
    // further than the header.
    static std::string png(std::uint32_t w, std::uint32_t h) {
        std::string s = "\x89PNG\r\n\x1a\n";
        // The explicit length keeps the leading zero bytes, at which a plain literal would end.
        s += std::string("\0\0\0\x0d", 4) + "IHDR";
        // PNG stores sizes with the high byte first: 4096 is written as the bytes 0, 0, 16, 0.
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
        s += std::string(13, '\0');
        return s;
    }

    TempFolder dir;
};

TEST_F(AdminTest, ConfigSetChecksValuesAndRaisesTheConfigurationVersion) {
    // The cases cover unknown keys and subcommands, values out of range, a path as an icon name,
    // text that is too long, a missing value and control characters.
    struct Case {
        std::vector<std::string> args;
        int code;
    } refused[] = {
        {{"config", "set", "NoSuchKey", "1"}, 2},   {{"config", "set", "IAd_Show", "2"}, 2},
        {{"config", "set", "TuiRate", "-1"}, 2},    {{"config", "set", "Submit_Cha", "0"}, 2},
        {{"config", "set", "FlowTuiIcon", "../x"}, 2}, {{"config", "set", "FlowAppInfo", std::string(300, 'a')}, 2},
        {{"config", "set", "IAd_Show"}, 2},         {{"config", "frobnicate"}, 2},
        {{"config", "set", "FlowAppInfo", "two\nlines"}, 2}, {{"config", "set", "iosid", "a\x1b[2Jb"}, 2},
    };
    for (auto& c : refused) {
        auto r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[2];
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_TRUE(settings().empty()) << "nothing refused is stored";

    EXPECT_EQ(cli({"config", "set", "IAd_Show", "0"}).code, 0);
    EXPECT_EQ(cli({"config", "set", "FlowAppInfo", "Play Pairgrove – free"}).code, 0);
    // Setting the value already stored succeeds but is no change, so it must not raise the version
    // checked below.
    auto same = cli({"config", "set", "IAd_Show", "0"});
    EXPECT_NE(same.out.find("unchanged"), std::string::npos);
    auto s = settings();
    EXPECT_EQ(s["IAd_Show"], "0");
    EXPECT_EQ(s["FlowAppInfo"], "Play Pairgrove – free");
    // A version not yet stored counts as 1; IAd_Show makes it 2, FlowAppInfo makes it 3, and the
    // repeated IAd_Show leaves it there.
    EXPECT_EQ(s["updateVer"], "3") << "two changes raise the version from 1 to 3";

    auto show = cli({"config", "show"});
    EXPECT_EQ(show.code, 0);
    EXPECT_NE(show.out.find("FlowAppInfo"), std::string::npos);
    EXPECT_NE(show.out.find("\"Play Pairgrove – free\""), std::string::npos);
    // Gems was never set here, so show has to list defaults as well as stored settings.
    EXPECT_NE(show.out.find("Gems             5 (default)"), std::string::npos) << show.out;

    // A control character stored before values were checked is shown
    // escaped, never sent raw to the terminal.
    dlserver::openSqlite((dir.path() / "server.db").string())->changeSettings([](auto& m) {
        m["FlowAppInfo"] = "a\x1b[2Jb\nc";
    });
    auto escaped = cli({"config", "show"});
    EXPECT_EQ(escaped.out.find('\x1b'), std::string::npos);
    // The doubled backslashes make the test look for the visible text \x1B and \x0A, not for the
    // bytes themselves.
    EXPECT_NE(escaped.out.find("\"a\\x1B[2Jb\\x0Ac\""), std::string::npos) << escaped.out;
}

TEST_F(AdminTest, BackupAndDeviceDelete) {
    {
        // The inner block closes this handle before the next one opens. dev-1 has a row under each
        // of two apps, which is why the delete below reports two records.
        auto st = dlserver::openSqlite((dir.path() / "server.db").string());
        st->upload({75, "dev-1"}, {"android", "800x480", "Ann", ""}, {1500, 4, "1|1|0", "700|800|0"});
        st->upload({76, "dev-1"}, {"android", "800x480", "Ann", ""}, {10, 0, "1|0|0", "10|0|0"});
        st->upload({75, "dev-2"}, {"android", "800x480", "Bea", ""}, {20, 0, "1|0|0", "20|0|0"});
    }
    // The backup is taken while another handle keeps the database open.
    auto live = dlserver::openSqlite((dir.path() / "server.db").string());
    fs::path copy = dir.path() / "copy.db";
    auto b = cli({"backup", copy.string()});
    ASSERT_EQ(b.code, 0) << b.err;
    // Equal dumps mean that every stored row reached the copy, not just the devices.
    EXPECT_EQ(dlserver::openSqlite(copy.string())->dump(), live->dump());
    EXPECT_EQ(cli({"backup", copy.string()}).code, 1) << "an existing file is not overwritten";

    auto del = cli({"device", "delete", "dev-1"});
    ASSERT_EQ(del.code, 0) << del.err;
    EXPECT_NE(del.out.find("deleted 2 records"), std::string::npos) << del.out;
    // The delete ran through the command's own handle; the older one must see it too.
    EXPECT_TRUE(live->devices("dev-1").empty());
    EXPECT_EQ(live->devices("dev-2").size(), 1u);
    // A phone id with no rows left is an error, not a silent success.
    EXPECT_EQ(cli({"device", "delete", "dev-1"}).code, 1);
    EXPECT_EQ(dlserver::openSqlite(copy.string())->devices("dev-1").size(), 2u) << "the backup keeps its rows";
}

TEST_F(AdminTest, AConfigurationFileGivesOptionsTheCommandLineOverrides) {
    // Only this second folder knows dev-9, so finding the device or not tells which data folder a
    // run used.
    fs::path other = dir.path() / "other";
    fs::create_directories(other);
    dlserver::openSqlite((other / "server.db").string())
        ->upload({75, "dev-9"}, {"android", "1x1", "", ""}, {5, 0, "1", "5"});
    auto conf = write("server.conf", "# where the data is\ndata-dir = " + other.string() +
                                         "\nthreads = 4\nno-access-log = true\n");
    std::ostringstream out, err;
    // Called without cli, whose --data-dir would override the one in the file.
    EXPECT_EQ(dlserver::runCommandLine({"--config", conf.string(), "device", "show", "dev-9"}, out, err), 0)
        << err.str();
    // The command line's data folder wins over the file's.
    std::ostringstream out2, err2;
    EXPECT_EQ(dlserver::runCommandLine({"--config", conf.string(), "--data-dir", dir.path().string(), "device", "show",
                                        "dev-9"},
                                       out2, err2),
              1);
    // An unknown option name and a line without an equals sign both refuse the whole run.
    for (const char* bad : {"frobnicate = 1\n", "no equals sign\n"}) {
        std::ostringstream o, e;
        EXPECT_EQ(dlserver::runCommandLine({"--config", write("bad.conf", bad).string(), "stats"}, o, e), 2) << bad;
        EXPECT_FALSE(e.str().empty());
    }
    std::ostringstream v, e;
    EXPECT_EQ(dlserver::runCommandLine({"--version"}, v, e), 0);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(v.str().rfind("duolink-server ", 0), 0u) << v.str();
}

TEST_F(AdminTest, PublishingLevelsAndIcons) {
    fs::path content = dir.path() / "content";
    // In turn: not JSON, not an object, no NORMAL list, an empty one, a level without an id, and
    // an ENDLESS that is not a list.
    for (const char* bad : {"not json", "[1,2]", R"({"ENDLESS":[]})", R"({"NORMAL":[]})", R"({"NORMAL":[{"x":1}]})",
                            R"({"NORMAL":[{"id":1}],"ENDLESS":3})"}) {
        auto r = cli({"levels", "publish", write("bad.txt", bad).string()});
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_FALSE(r.err.empty()) << bad;
    }
    EXPECT_EQ(cli({"levels", "publish", (dir.path() / "missing.txt").string()}).code, 1);
    // A refused file must leave neither a published file nor a raised version.
    EXPECT_FALSE(fs::exists(content / dlserver::Content::levelsPath));
    EXPECT_FALSE(settings().count("CongfigVersion"));

    std::string good = R"({"NORMAL":[{"id":1,"gameTime":100}],"ENDLESS":[{"id":1}]})";
    auto r = cli({"levels", "publish", write("levels.txt", good).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("version 1"), std::string::npos) << r.out;
    // Publishing the same bytes again still raises the version from 1 to 2, unlike setting an
    // unchanged value.
    EXPECT_EQ(cli({"levels", "publish", write("levels.txt", good).string()}).code, 0);
    EXPECT_EQ(settings()["CongfigVersion"], "2");
    std::ifstream in(content / dlserver::Content::levelsPath);
    std::string stored((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(stored, good);

    // Refused in turn for not being a PNG, for its width of 4096 and for a name that leads out of
    // the folder.
    EXPECT_EQ(cli({"icon", "publish", write("a.png", "GIF89a....").string()}).code, 1);
    EXPECT_EQ(cli({"icon", "publish", write("big.png", png(4096, 10)).string()}).code, 1);
    EXPECT_EQ(cli({"icon", "publish", write("a.png", png(64, 64)).string(), "../evil"}).code, 1);
    // Without a name argument the icon takes the file's own name, here flow-1.
    auto icon = cli({"icon", "publish", write("flow-1.png", png(64, 64)).string()});
    ASSERT_EQ(icon.code, 0) << icon.err;
    EXPECT_TRUE(fs::exists(content / "images/icon/flow-1.png"));
    EXPECT_EQ(cli({"icon", "publish", write("flow-1.png", png(64, 64)).string()}).code, 0) << "same picture again";
    // The last argument overrides the file name, so this asks for other bytes under a name already
    // in use; the error has to suggest a new name.
    auto clash = cli({"icon", "publish", write("other.png", png(32, 32)).string(), "flow-1"});
    EXPECT_EQ(clash.code, 1);
    EXPECT_NE(clash.err.find("new name"), std::string::npos);
}

TEST_F(AdminTest, DeviceShowAndStats) {
    auto none = cli({"device", "show", "dev-404"});
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("no device"), std::string::npos);
    {
        auto st = dlserver::openSqlite((dir.path() / "server.db").string());
        st->upload({75, "dev-1"}, {"android", "800x480", "Ann", ""}, {1500, 4, "1|1|0|0|0|0", "700|800|0|0|0|0"});
        // Kind 2 is the one that the statistics print as "banner".
        st->countPress(75, "com.maker.other", 2);
    }
    auto dev = cli({"device", "show", "dev-1"});
    ASSERT_EQ(dev.code, 0);
    EXPECT_NE(dev.out.find("score         1500"), std::string::npos) << dev.out;
    EXPECT_NE(dev.out.find("700|800|0|0|0|0"), std::string::npos);
    auto stats = cli({"stats"});
    ASSERT_EQ(stats.code, 0);
    EXPECT_NE(stats.out.find("com.maker.other"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("banner  1"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("devices 1"), std::string::npos);

    // Mistakes in the command itself: an unknown option, an offset that is not a number and a
    // missing phone id.
    EXPECT_EQ(cli({"--bogus"}).code, 2);
    EXPECT_EQ(cli({"serve", "--port-offset", "x"}).code, 2);
    EXPECT_EQ(cli({"device", "show"}).code, 2);
}

}  // namespace
