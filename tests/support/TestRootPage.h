/*
 * Stands in for the game page in board tests. The constructor builds templates in code,
 * GetObjectByName() instantiates them when the board asks for an object by name, and the remaining
 * overrides write down each notification in public fields. Tests read those fields to see what the
 * board reported, in order for times, scores and wins and as plain counts for the rest.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "board/IBoardRoot.h"
#include "board/MyCard.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/MovieClip.h"
#include "engine/input/Collider.h"
#include "engine/io/Image.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Template.h"
#include "windows/PopBounsView.h"

// A game page as the board sees it: minimal real templates for the tile,
// the removal effect and the bonus pop-up, and a record of what the board
// told it.
class TestRootPage : public Corvane::Core::Display::DisplayObjectContainer, public duolink::IBoardRoot {
public:
    using DisplayObject = Corvane::Core::Display::DisplayObject;

    // The lambdas capture the texture and the smaller templates by value, so they stay usable
    // after the constructor's locals are gone.
    TestRootPage() {
        auto tex = engine::Texture::fromImage(engine::Image(8, 8), "plain");
        // Builds a template for a plain sprite with a DisplayObject on it; the name serves both
        // the template and each node made from it.
        auto part = [tex](const std::string& name) {
            return engine::Template(name, [tex, name](engine::Node* parent) {
                engine::Node* n = engine::Node::create(name, parent);
                n->addComponent<engine::SpriteRenderer>()->material().mainTexture = tex;
                n->addComponent<DisplayObject>();
                return n;
            });
        };
        auto face = part("face"), bg = part("bg"), back = part("back");
        cardLink = engine::Template("card", [tex, face, bg, back](engine::Node* parent) {
            engine::Node* n = engine::Node::create("card", parent);
            n->addComponent<engine::SpriteRenderer>()->material().mainTexture = tex;
            n->addComponent<engine::BoxCollider2D>()->size = {0.5f, 0.5f};
            auto* c = n->addComponent<duolink::MyCard>();
            // Forty entries share one face template, so card kinds look the same here and tests
            // must tell them apart by data, not by picture.
            c->Cards_link.assign(40, face);
            c->Card_bg_link = {bg, bg, bg, bg};
            c->cardHide_link = back;
            return n;
        });
        missLink = engine::Template("miss", [tex](engine::Node* parent) {
            engine::Node* n = engine::Node::create("miss", parent);
            n->addComponent<engine::SpriteRenderer>()->material().mainTexture = tex;
            n->addComponent<Corvane::Core::Display::MovieClip>();
            return n;
        });
        auto msg = part("msg");
        bounsLink = engine::Template("bounsview", [msg](engine::Node* parent) {
            engine::Node* n = engine::Node::create("bounsview", parent);
            n->addComponent<duolink::PopBounsView>()->msgs_link.assign(4, msg);
            return n;
        });
    }

    Corvane::Core::Display::DisplayObjectContainer* boardPage() override { return this; }
    // Each call makes a new instance without a parent. An unknown name gives nullptr.
    DisplayObject* GetObjectByName(const std::string& tmpName) override {
        const engine::Template* t = tmpName == "card"        ? &cardLink
                                    : tmpName == "miss"      ? &missLink
                                    : tmpName == "bounsview" ? &bounsLink
                                                             : nullptr;
        // Leaves before the counter below, so unknown names are not counted.
        if (!t) return nullptr;
        engine::Node* n = t->instantiate(nullptr);
        // Counts requests for the pop-up, whether or not an instance results.
        if (tmpName == "bounsview") ++bonusViews;
        return n ? n->getComponent<DisplayObject>() : nullptr;
    }
    void ChangeGameTime(int lefttime) override { times.push_back(lefttime); }
    void ChangeScore(int tmpScore) override { scores.push_back(tmpScore); }
    void gameLose() override { ++loses; }
    // The two overloads are recorded apart: a win with bonuses keeps its pair (time bonus, level
    // bonus), one without arguments just raises endlessWins.
    void ShowWin(int timeBouns, int levelBouns) override { wins.emplace_back(timeBouns, levelBouns); }
    void ShowWin() override { ++endlessWins; }
    void addFindNum() override { ++finds; }
    void addBombNum() override { ++bombs; }
    void addRiffleNum() override { ++riffles; }

    // Declared without arguments and assigned in the constructor; GetObjectByName() hands out
    // instances, never these templates themselves.
    engine::Template cardLink, missLink, bounsLink;
    std::vector<int> times, scores;
    std::vector<std::pair<int, int>> wins;
    int loses = 0, endlessWins = 0, finds = 0, bombs = 0, riffles = 0, bonusViews = 0;
};
