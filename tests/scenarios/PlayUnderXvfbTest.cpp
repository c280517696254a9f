#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Image.h"
#include "support/ClosedPorts.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Output of a shell command line built from fixed words and numbers.
std::string capture(const std::string& cmd) {
    std::string out;
    // The exit status is dropped, so a failed command shows only as empty output; have() and the
    // polling loops below build on that.
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool have(const char* tool) { return !capture(std::string("command -v ") + tool + " 2>/dev/null").empty(); }

// Entries of env have the form NAME=value and win over inherited ones. The result is -1 if nothing
// was started; otherwise the caller has to reap the child.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of descriptor 1: the other way round, errors would go to the test's
    // own output instead of the log.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<std::string> a = args;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> e = env;
    for (char** p = environ; *p; ++p) {
        std::string kv = *p;
        bool overridden = false;
        // The comparison includes the "=", so DISPLAY=:645 replaces DISPLAY but leaves a longer
        // name such as DISPLAY_MODE alone.
        for (auto& mine : env) overridden = overridden || kv.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0;
        if (!overridden) e.push_back(kv);
    }
    // Pointers are taken only once e is complete, since a growing vector may move its strings.
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

void stopProcess(pid_t pid) {
    // kill() with -1 would signal every process the user may reach, and with 0 the test's own
    // group.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Up to five seconds to leave in an orderly way, then SIGKILL.
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The dump's header fields are big-endian: the bytes 00 00 04 B0 give 1200. The caller makes sure
// that four bytes are there.
std::uint32_t be32(const std::vector<unsigned char>& d, size_t at) {
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// A 24/32-bit TrueColor window dump as xwd writes it.
engine::Image readXwd(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 100) return {};
    const std::uint32_t headerSize = be32(d, 0), w = be32(d, 16), h = be32(d, 20), byteOrder = be32(d, 28),
                        bpp = be32(d, 44), bpl = be32(d, 48), red = be32(d, 56), green = be32(d, 60),
                        blue = be32(d, 64), ncolors = be32(d, 76);
    // The header size already counts the window name; the colour map follows with 12 bytes an
    // entry, then the pixels.
    const size_t data = headerSize + size_t(ncolors) * 12;
    if (bpp != 32 || d.size() < data + size_t(bpl) * h) return {};
    // Counts the zero bits below a mask: 0xFF0000 gives 16, which brings red down to 0..255.
    // __builtin_ctz is undefined for 0, hence the test.
    auto shift = [](std::uint32_t m) { return m ? __builtin_ctz(m) : 0; };
    engine::Image img{static_cast<int>(w), static_cast<int>(h)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            // Rows are bpl bytes apart, which may be more than four times the width.
            const unsigned char* p = &d[data + size_t(y) * bpl + x * 4];
            std::uint32_t v = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24)
                                             : (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            std::uint8_t* o = img.pixel(int(x), int(y));
            o[0] = std::uint8_t((v & red) >> shift(red));
            o[1] = std::uint8_t((v & green) >> shift(green));
            o[2] = std::uint8_t((v & blue) >> shift(blue));
            o[3] = 255;
        }
    return img;
}

// Share of the sampled pixels in a design rectangle that look like the
// cream face of a tile.
double cream(const engine::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0, all = 0;
    // Design points become window pixels at 3/2, and a step of 3 samples every second design
    // point: x from 110 to 200 runs from 165 to below 300, 45 columns.
    for (int y = y0 * 3 / 2; y < y1 * 3 / 2; y += 3)
        for (int x = x0 * 3 / 2; x < x1 * 3 / 2; x += 3) {
            const std::uint8_t* p = img.pixel(x, y);
            // Red must not be below blue, which keeps out bluish whites such as (230, 225, 240).
            n += p[0] > 225 && p[1] > 205 && p[2] > 160 && p[0] >= p[2];
            ++all;
        }
    return all ? double(n) / all : 0;
}

// Another program's window laid over the whole screen of `display` and
// taken away again, `times` times, `uncovered` called after each: every
// window under it is exposed, and the pointer leaves the one it was over
// and comes back where it was. The focus stays (no window manager, and the
// program does not take it), as when another window is moved off the game.
bool coverScreen(const std::string& display, int times, const fs::path& log,
                 const std::function<void()>& uncovered = {}) {
    const std::string d = "DISPLAY=" + display + " ";
    pid_t top = spawn({"xlogo", "-geometry", "1280x800+0+0"}, {"DISPLAY=" + display}, log);
    if (top <= 0) return false;
    std::string w;
    for (int k = 0; k < 100 && w.empty(); ++k) {
        w = capture(d + "xdotool search --onlyvisible --name '^xlogo$' 2>/dev/null | head -n 1");
        if (w.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int i = 0; !w.empty() && i < times; ++i) {
        if (i > 0) capture(d + "xdotool windowmap --sync " + w);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        capture(d + "xdotool windowunmap --sync " + w);
        std::this_thread::sleep_for(std::chrono::milliseconds(70));
        if (uncovered) uncovered();
    }
    stopProcess(top);
    return !w.empty();
}

// scripts/play builds the release game and opens its real window on a
// virtual X display; mouse clicks made by xdotool pick the classic mode,
// level 1 and play, and the window's picture shows the dealt board. Covered
// and uncovered, running and paused, the window shows its picture again.
TEST(PlayUnderXvfbTest, ScriptsPlayOpensTheWindowAndALevelStartsWithMouseClicks) {
    if (!have("Xvfb") || !have("xdotool") || !have("xwd") || !have("xlogo"))
        GTEST_SKIP() << "Xvfb, xdotool, xwd and xlogo come with scripts/setup";
    TempDir dir;
    const fs::path root = DUOLINK_SOURCE_DIR;
    const std::string display = std::string(":") + std::to_string(200 + getpid() % 700);
    pid_t x = spawn({"Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {},
                    fs::path(dir.path()) / "xvfb.log");
    ASSERT_GT(x, 0);
    const std::string d = "DISPLAY=" + display + " ";
    for (int i = 0; i < 100 && capture(d + "xdotool getmouselocation 2>/dev/null").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::vector<std::string> playArgs{"sh", (root / "scripts" / "play").string(), "--data-dir", dir.path() + "/data",
                                      "--size", "1200x720"};
    for (auto& a : testsupport::ClosedPorts::get().gameArgs()) playArgs.push_back(a);
    pid_t game = spawn(playArgs,
                       {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "DUOLINK_JOBS=6"},
                       fs::path(dir.path()) / "play.log");
    ASSERT_GT(game, 0);
    // The first run builds the release game.
    std::string win;
    for (int i = 0; i < 9000 && win.empty(); ++i) {
        if (waitpid(game, nullptr, WNOHANG) == game) break;
        win = capture(d + "xdotool search --name '^Duolink$' 2>/dev/null | head -n 1");
        if (win.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (win.empty()) {
        std::ifstream log(fs::path(dir.path()) / "play.log");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        stopProcess(game);
        stopProcess(x);
        FAIL() << "no game window; scripts/play said:\n" << text;
    }
    EXPECT_NE(capture(d + "xdotool getwindowgeometry " + win).find("1200x720"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Design points of the 800 x 480 stage, 1.5 window pixels each.
    auto click = [&](int dx, int dy, int waitMs) {
        capture(d + "xdotool mousemove --window " + win + " " + std::to_string(dx * 3 / 2) + " " +
                std::to_string(dy * 3 / 2) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    };
    click(150, 300, 2000);  // the classic mode
    click(165, 125, 2800);  // level 1 on the map
    const fs::path dump = fs::path(dir.path()) / "prepare.xwd";
    capture(d + "xwd -silent -id " + win + " -out " + dump.string());
    engine::Image prepare = readXwd(dump);
    click(400, 327, 1500);  // play
    capture(d + "xwd -silent -id " + win + " -out " + dump.string());
    engine::Image shot = readXwd(dump);
    // Uncovered at moments that fall in drawn frames and in sleeps alike.
    engine::Image running;
    double leastBoard = 1;
    const bool coveredRunning = coverScreen(display, 12, fs::path(dir.path()) / "cover.log", [&] {
        capture(d + "xwd -silent -id " + win + " -out " + dump.string());
        engine::Image now = readXwd(dump);
        const double board = now.width == 1200 ? cream(now, 140, 40, 185, 400) : 0;
        if (board < leastBoard || running.width == 0) running = std::move(now);
        leastBoard = std::min(leastBoard, board);
    });
    click(30, 448, 1500);  // pause
    capture(d + "xwd -silent -id " + win + " -out " + dump.string());
    engine::Image paused = readXwd(dump);
    const bool covered = coverScreen(display, 5, fs::path(dir.path()) / "cover.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    capture(d + "xwd -silent -id " + win + " -out " + dump.string());
    engine::Image exposed = readXwd(dump);
    stopProcess(game);
    stopProcess(x);

    ASSERT_EQ(shot.width, 1200);
    ASSERT_EQ(shot.height, 720);
    const char* env = std::getenv("DUOLINK_SCREENSHOT_DIR");
    const fs::path shots = env ? fs::path(env) : fs::temp_directory_path();
    engine::savePng(shot, (shots / "play-xvfb.png").string());
    engine::savePng(running, (shots / "play-xvfb-uncovered.png").string());
    engine::savePng(exposed, (shots / "play-xvfb-paused-uncovered.png").string());
    // Behind the prepare window the tiles show their backs; once play is
    // pressed the faces are up across the board.
    ASSERT_EQ(prepare.width, 1200);
    EXPECT_LT(cream(prepare, 110, 40, 200, 400), 0.05);
    EXPECT_GT(cream(shot, 110, 40, 690, 400), 0.3);
    EXPECT_GT(cream(shot, 140, 40, 185, 400), 0.3);
    // Uncovered while the round runs (and its clock is drawn alone), the
    // whole board is shown again every time.
    ASSERT_TRUE(coveredRunning && covered) << "xlogo did not show";
    ASSERT_EQ(running.width, 1200);
    EXPECT_GT(leastBoard, 0.3);
    // The paused screen holds still, so what an expose shows is the frame
    // drawn before it.
    ASSERT_EQ(paused.width, 1200);
    EXPECT_TRUE(paused.rgba != shot.rgba) << "the pause window did not open";
    EXPECT_EQ(exposed.width, paused.width);
    EXPECT_TRUE(exposed.rgba == paused.rgba) << "the uncovered window does not show the paused screen";
}

}  // namespace
