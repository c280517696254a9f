/*
 * Keeps one list of the textures whose pixels depend on the high contrast setting, each with the
 * function that draws it. followContrast adds an entry and brings it up to date at once;
 * applyContrast later walks the list and redraws the entries drawn for the other value. An entry
 * refers to its texture weakly, so being listed does not make it an owner.
 */
#include "content/ContrastArt.h"

#include <vector>

#include "settings/Settings.h"

namespace duolink::content {
namespace {

struct Follower {
    std::weak_ptr<engine::Texture> texture;
    std::function<engine::Image(bool)> draw;
    bool drawnFor = false;
    bool remakeable = false;
};

void setRemake(engine::Texture& t, const Follower& f, bool on) {
    if (f.remakeable) t.setRemake([draw = f.draw, on] { return draw(on); });
}

std::vector<Follower>& followers() {
    static std::vector<Follower> list;
    return list;
}

void bring(Follower& f, bool on) {
    if (f.drawnFor == on) return;
    if (auto t = f.texture.lock()) {
        t->replace(f.draw(on));
        setRemake(*t, f, on);
    }
    f.drawnFor = on;
}

}  // namespace

void followContrast(const std::shared_ptr<engine::Texture>& texture, std::function<engine::Image(bool)> draw,
                    bool remakeable) {
    if (!texture) return;
    Follower f{texture, std::move(draw), false, remakeable};
    setRemake(*texture, f, false);
    bring(f, settings::current().highContrast);
    // The bit test holds only for powers of two, so the sweep runs at 64, 128, 256 entries and so
    // on.
    auto& list = followers();
    // Texts are made per language: drop the textures gone since, now and then.
    if (list.size() >= 64 && (list.size() & (list.size() - 1)) == 0)
        std::erase_if(list, [](const Follower& x) { return x.texture.expired(); });
    list.push_back(std::move(f));
}

void applyContrast() {
    const bool on = settings::current().highContrast;
    for (Follower& f : followers()) bring(f, on);
}

}  // namespace duolink::content
