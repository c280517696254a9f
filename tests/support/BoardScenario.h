#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "board/LevelConfig.h"
#include "board/MyCard.h"
#include "content/BoardTemplates.h"
#include "content/StageScene.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/GameStage.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/app/Frame.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "windows/PopBounsView.h"

namespace testsupport {

using duolink::Data;
using duolink::GameManager;
using duolink::MyCard;

// The game page as the board sees it, answering with the real content
// templates. A prop gain shows the "+1" message at a fixed prop-button
// spot, as the screens do.
class ScenarioRoot : public Corvane::Core::Display::DisplayObjectContainer, public duolink::IBoardRoot {
public:
    DisplayObjectContainer* boardPage() override { return this; }
    Corvane::Core::Display::DisplayObject* GetObjectByName(const std::string& name) override {
        return duolink::content::boardObjectByName(name);
    }
    void ChangeGameTime(int left) override { times.push_back(left); }
    void ChangeScore(int score) override { scores.push_back(score); }
    void gameLose() override { ++loses; }
    void ShowWin(int timeBouns, int levelBouns) override { wins.emplace_back(timeBouns, levelBouns); }
    void ShowWin() override { ++endlessWins; }
    void addFindNum() override { propGain(); }
    void addBombNum() override { propGain(); }
    void addRiffleNum() override { propGain(); }

    void propGain() {
        ++props;
        auto* pop = dynamic_cast<duolink::PopBounsView*>(GetObjectByName("bounsview"));
        if (!pop) return;
        addChild(pop);
        pop->SetFlashPostion(740, 440);
        pop->init(3, 0, 0, nullptr);
    }

    std::vector<int> times, scores;
    std::vector<std::pair<int, int>> wins;
    int loses = 0, endlessWins = 0, props = 0;
};

// Rounds on the real board with the shipped level file and the content
// templates, played by tapping linkable pairs where they show on screen.
// The data folder and process state are the caller's; boot() loads the
// level file and the saved progress and builds the stage.
class BoardScenario {
public:
    void boot() {
        scene = std::make_unique<engine::Scene>();
        auto& gd = duolink::GameData::getInstance();
        gd.InitAry();
        ASSERT_TRUE(duolink::LevelConfig::LoadLevelFile(duolink::LevelConfig::LevelFilePath()));
        duolink::LevelConfig::total_level = static_cast<int>(duolink::GameConfig::levelList.size());
        duolink::LevelConfig::min_level = duolink::LevelConfig::total_level;
        gd.InitGameData();
        gd.ReInitLevelStarAry();
        gd.ReInitLevelScoreAry();

        stage = duolink::content::buildStage();
        root = engine::Node::create("GamePage")->addComponent<ScenarioRoot>();
        stage->addChild(root);
        frame();
    }
    // Ends the round on the board (if any) and lets its objects go.
    void endRound() {
        gm.reset();
        frame();
    }

    void frame() {
        engine::runFrame(*scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Deals the round and starts it as the screen does when play is pressed.
    GameManager& start(const char* mode, int level) {
        Data::gameMode = mode;
        Data::currentLevel = level;
        const auto& list =
            Data::isNormal() ? duolink::GameConfig::levelList : duolink::GameConfig::endLesslevelList;
        Data::time = level <= static_cast<int>(list.size()) ? list[size_t(level - 1)].gameTime : 90;
        gm = std::make_unique<GameManager>();
        gm->init(root);
        gm->initData();
        gm->pause = false;
        gm->turnFront();
        frame();
        return *gm;
    }
    std::vector<MyCard*> tiles() const {
        std::vector<MyCard*> out;
        for (int r = 1; r <= GameManager::LINE; ++r)
            for (int c = 1; c <= GameManager::COL; ++c)
                if (MyCard* t = gm->cardAt(r, c)) out.push_back(t);
        return out;
    }
    // A same-type pair the link search joins; the board always has one
    // while tiles remain.
    std::pair<MyCard*, MyCard*> linkablePair() {
        std::vector<MyCard*> all = tiles();
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[i]->type() == all[j]->type() && gm->judgeLink(all[i], all[j]))
                    return {all[i], all[j]};
        return {nullptr, nullptr};
    }
    // Lets the slide tweens finish so every tile rests on its cell.
    void settle() {
        for (int i = 0; i < 60; ++i) {
            bool moving = false;
            for (MyCard* t : tiles()) moving = moving || t->isTween;
            if (!moving) return;
            frame();
        }
    }
    // A press and release at the tile's place on the screen.
    void tap(MyCard* tile) {
        engine::Vec2 at = engine::Camera::main().worldToScreenPoint(tile->node()->worldPosition());
        engine::Input::pointerDown(at);
        frame();
        engine::Input::pointerUp(at);
        frame();
    }
    // Taps one linkable pair; false when none was found or the taps did
    // not remove it.
    bool clearOnePair() {
        settle();
        auto [a, b] = linkablePair();
        if (!a) return false;
        const auto pa = gm->getPosition(a), pb = gm->getPosition(b);
        tap(a);
        if (gm->_firMc.get() != a) return false;
        tap(b);
        return gm->cardAt(int(pa.x), int(pa.y)) != a && gm->cardAt(int(pb.x), int(pb.y)) != b;
    }
    // Plays until the board is empty; the number of pairs taken.
    int clearBoard() {
        int pairs = 0;
        while (!tiles().empty()) {
            if (!clearOnePair()) {
                ADD_FAILURE() << "level " << Data::currentLevel << ": no pair removed after " << pairs;
                break;
            }
            ++pairs;
        }
        return pairs;
    }

    std::unique_ptr<engine::Scene> scene;
    Corvane::Core::Display::GameStage* stage = nullptr;
    ScenarioRoot* root = nullptr;
    std::unique_ptr<GameManager> gm;
};

}  // namespace testsupport
