/*
 * Deals free-play rounds onto a real stage in a headless view, runs frames until the tiles have
 * settled, then checks what the screen would show. Each pass registers a local mode under
 * kModeName, deals the round, sets the mode and level in Data, and only then creates and inits a
 * GameManager. One test measures cell positions in screen pixels and compares the board after an
 * undo; the other compares the textures the tile sprites carry. The data directory and the
 * registered mode outlive a single pass, so the tests set them at the start and clear them at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "board/MyCard.h"
#include "board/RoundMode.h"
#include "content/BoardTemplates.h"
#include "content/StageScene.h"
#include "content/art/TileArt.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/GameStage.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/app/Frame.h"
#include "engine/io/Image.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "freeplay/FreePlayMode.h"
#include "settings/Settings.h"
#include "support/HeadlessView.h"
#include "support/ProcessState.h"
#include "support/PictureRoot.h"
#include "support/TempDir.h"

namespace {

using namespace duolink::freeplay;
using duolink::GameManager;

using testsupport::PictureRoot;

// Writes only when the variable is set, so the checks in the tests do not depend on a picture
// being saved.
void save(const engine::Image& image, const char* name) {
    if (const char* at = std::getenv("DUOLINK_SCREENSHOT_DIR"))
        engine::savePng(image, std::string(at) + "/" + name);
}

// Every size on the real stage and art: the whole board and the empty ring
// around it lie inside the 800 x 480 stage, also while an undo slides tiles
// back. (Pictures are written where DUOLINK_SCREENSHOT_DIR points.)
TEST(FreePlayPicture, EveryBoardFitsTheStageWithItsRing) {
    for (int size = 0; size < static_cast<int>(boardSizes().size()); ++size) {
        SCOPED_TRACE(size);
        testsupport::resetProcessState(7);
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        TempDir dir;
        engine::Paths::setDataDir(dir.path());
        testsupport::HeadlessView view(800, 480);
        ASSERT_TRUE(view.ok());
        Round round;
        Stats stats;
        FreePlayMode mode(round, stats);
        // The registry is given a pointer to a local object, so the entry has to be replaced with
        // nullptr before mode goes out of scope.
        duolink::RoundMode::add(kModeName, &mode);
        {
            engine::Scene scene;
            auto* stage = duolink::content::buildStage();
            auto* root = engine::Node::create("GamePage")->addComponent<PictureRoot>();
            stage->addChild(root);
            // The options are size, tile set and slide rule, followed by the seed; a fixed seed
            // keeps the deal the same from run to run.
            ASSERT_TRUE(round.deal({size, 0, 3}, 5));
            duolink::Data::gameMode = kModeName;
            duolink::Data::currentLevel = 1;
            auto gm = std::make_unique<GameManager>();
            gm->init(root);
            gm->pause = false;
            gm->turnFront();
            // Frames run before anything is measured, since a tile still moving would give a false
            // cell pitch.
            for (int i = 0; i < 60; ++i) engine::runFrame(scene);

            // Screen points of cell centres, from two tiles a cell apart.
            auto screenOf = [&](int r, int c) {
                return engine::Camera::main().worldToScreenPoint(gm->cardAt(r, c)->node()->worldPosition());
            };
            const engine::Vec2 first = screenOf(1, 1), right = screenOf(1, 2), down = screenOf(2, 1);
            const engine::Vec2 last = screenOf(GameManager::LINE, GameManager::COL);
            // Absolute values, because only the distance between neighbours matters and not which
            // way rows or columns run on the screen.
            const float cw = std::abs(right.x - first.x), ch = std::abs(down.y - first.y);
            // A board collapsed into one point would pass the bounds checks below, so the pitch
            // has to be a real size first.
            ASSERT_GT(cw, 10.0f);
            // The ring: one cell beyond the outer tiles on every side.
            const float left = std::min(first.x, last.x) - 1.5f * cw,
                        rightEdge = std::max(first.x, last.x) + 1.5f * cw;
            // Half a cell leads from an outer tile's centre to its edge and one more covers the
            // ring, hence 1.5. On 18 x 8 the centres span 17 by 7 pitches, so 20 by 10 have to
            // fit, which allows at most 40 pixels across and 48 down.
            const float top = std::min(first.y, last.y) - 1.5f * ch,
                        bottom = std::max(first.y, last.y) + 1.5f * ch;
            EXPECT_GE(left, 0.0f);
            EXPECT_LE(rightEdge, static_cast<float>(view.w));
            EXPECT_GE(top, 0.0f);
            EXPECT_LE(bottom, static_cast<float>(view.h));
            const std::string tag =
                std::to_string(sizeAt(size).cols) + "x" + std::to_string(sizeAt(size).lines);
            save(view.frame(scene), ("freeplay-board-" + tag + ".png").c_str());

            if (size == 2) {
                // Take a few pairs, then undo one and look while it slides.
                for (int i = 0; i < 6; ++i) {
                    // The hint only names a pair; the two clicks take it through the GameManager.
                    // The frames after them give the removal and slide time to finish before the
                    // next pair is clicked.
                    auto p = round.hint();
                    ASSERT_TRUE(p);
                    gm->oneClick(gm->cardAt(p->first.row, p->first.col));
                    gm->oneClick(gm->cardAt(p->second.row, p->second.col));
                    for (int f = 0; f < 40; ++f) engine::runFrame(scene);
                }
                save(view.frame(scene), "freeplay-before-undo.png");
                ASSERT_TRUE(mode.undo(*gm));
                // Few enough frames to catch tiles between cells for the picture; the forty that
                // follow let them arrive before the boards are compared.
                for (int f = 0; f < 4; ++f) engine::runFrame(scene);
                save(view.frame(scene), "freeplay-undo-mid-slide.png");
                for (int f = 0; f < 40; ++f) engine::runFrame(scene);
                // The GameManager and the round each hold a board, so an undo that reached only
                // one of them would show here.
                EXPECT_EQ(cellsOf(gm->board), cellsOf(round.grid()));
            }
            gm.reset();
        }
        duolink::RoundMode::add(kModeName, nullptr);
        testsupport::resetProcessState(7);
        engine::Paths::reset();
    }
}

// The face a tile wears, as its sprite draws it.
std::shared_ptr<engine::Texture> faceOf(duolink::MyCard* card) {
    // A missing card, face object or sprite renderer gives nullptr, which the caller asserts
    // against before it compares textures.
    auto* face = card ? card->CardObject.get() : nullptr;
    auto* r = face ? face->node()->getComponent<engine::SpriteRenderer>() : nullptr;
    return r ? r->material().mainTexture : nullptr;
}

// The round's tile set dresses its tiles: the fruit set is the board's own
// faces, the animal set others, each type one face so pairs still match;
// the props keep theirs. Classic rounds follow the settings' choice.
TEST(FreePlayPicture, TheRoundsTileSetDressesItsTiles) {
    testsupport::resetProcessState(7);
    Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    TempDir dir;
    engine::Paths::setDataDir(dir.path());
    testsupport::HeadlessView view(800, 480);
    ASSERT_TRUE(view.ok());
    duolink::content::registerTileSets();
    Round round;
    Stats stats;
    FreePlayMode mode(round, stats);
    duolink::RoundMode::add(kModeName, &mode);
    std::map<int, std::shared_ptr<engine::Texture>> fruit;
    for (int set : {0, 1}) {
        SCOPED_TRACE(set);
        engine::Scene scene;
        auto* stage = duolink::content::buildStage();
        auto* root = engine::Node::create("GamePage")->addComponent<PictureRoot>();
        stage->addChild(root);
        // Size, rule and seed are the same in both passes, so only the tile set differs between
        // them.
        ASSERT_TRUE(round.deal({0, set, 0}, 11));
        duolink::Data::gameMode = kModeName;
        duolink::Data::currentLevel = 1;
        auto gm = std::make_unique<GameManager>();
        gm->init(root);
        gm->turnFront();
        for (int i = 0; i < 30; ++i) engine::runFrame(scene);
        if (set == 1) save(view.frame(scene), "freeplay-animals-10x6.png");
        std::map<int, std::shared_ptr<engine::Texture>> seen;
        for (int r = 1; r <= GameManager::LINE; ++r)
            for (int c = 1; c <= GameManager::COL; ++c) {
                duolink::MyCard* card = gm->cardAt(r, c);
                ASSERT_NE(card, nullptr);
                const auto tex = faceOf(card);
                ASSERT_NE(tex, nullptr);
                // emplace leaves an existing entry alone, so it->second is the texture first met
                // for this type, and a later tile of the type with another texture fails here.
                auto [it, fresh] = seen.emplace(card->type(), tex);
                EXPECT_EQ(it->second, tex) << "one face per type, at " << r << "," << c;
                if (set == 0) {
                    EXPECT_EQ(tex, duolink::content::tileFaceTexture(card->type()));
                } else {
                    EXPECT_NE(tex, duolink::content::tileFaceTexture(card->type()));
                }
            }
        // Textures are counted by pointer: two types sharing one would make this set smaller than
        // seen.
        std::set<engine::Texture*> distinct;
        for (auto& [type, tex] : seen) distinct.insert(tex.get());
        EXPECT_EQ(distinct.size(), seen.size()) << "types look apart";
        gm.reset();
    }
    duolink::RoundMode::add(kModeName, nullptr);

    // The settings' choice is the classic round's set.
    EXPECT_EQ(duolink::RoundMode::classic().tileSet(), 0);
    auto s = duolink::settings::current();
    s.tileSet = "animals";
    duolink::settings::change(s);
    EXPECT_EQ(duolink::RoundMode::classic().tileSet(), 1);
    EXPECT_EQ(duolink::RoundMode::endless().tileSet(), 1);
    testsupport::resetProcessState(7);
    engine::Paths::reset();
}

}  // namespace
