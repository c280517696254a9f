/*
 * Draws the textures of the game board once and wraps them in templates that build cards, removal
 * bursts and bonus messages on demand. boardArt() owns the shared textures. The make functions
 * capture those textures, or smaller templates built from them, by value, so an instance adds
 * nodes and components but no new board art. boardTemplates() keeps the three finished templates
 * for the life of the program, and boardObjectByName() instantiates one of them by name. The face
 * set is the exception to this early binding: it is looked up when a card is built, because it
 * depends on the current round.
 */
#include "content/BoardTemplates.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <utility>
#include <vector>

#include "board/MyCard.h"
#include "board/RoundMode.h"
#include "content/ContrastArt.h"
#include "content/Fonts.h"
#include "content/art/ArtCache.h"
#include "content/art/Canvas.h"
#include "content/art/FontLookup.h"
#include "content/art/SceneArt.h"
#include "content/art/TileArt.h"
#include "content/art/UiArt.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/MovieClip.h"
#include "core/fonts/ImageText.h"
#include "engine/input/Collider.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "i18n/Language.h"
#include "settings/Settings.h"
#include "windows/PopBounsView.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Fonts::ImageText;

// A scene unit is 100 design pixels and art is drawn kArtScale times larger, so dividing by both
// keeps a picture at its design size whatever the art scale is.
constexpr float kArtPixelsPerUnit = 100.0f * kArtScale;
constexpr int kPlusDesignSize = 22;
// Text rows are laid out from their top; this puts the row's middle on the
// message's origin. Capitals and digits sit a little above the middle of
// their glyph cells (the cells leave room for descenders), and so does the
// plus sign beside them.
constexpr float kRowCentre = 12.5f;
constexpr float kPlusRaise = 2.5f;

using TexturePtr = std::shared_ptr<engine::Texture>;

// The shared textures. The index in backgrounds follows the kinds array in boardArt(), and
// faces[0] belongs to tile type 1.
struct BoardArt {
    std::array<TexturePtr, 4> backgrounds;
    TexturePtr back;
    TexturePtr mark;
    std::vector<TexturePtr> faces;
    TexturePtr burst;
    TexturePtr plus;
};

// The static is filled by the first call and then kept, so returned references stay valid. Nothing
// called while it is being filled may call boardArt() again, since re-entering a static's
// initialisation is undefined.
const BoardArt& boardArt() {
    static const BoardArt art = [] {
        BoardArt a;
        // This order decides which index of the card's Card_bg_link holds which background.
        const TileKind kinds[] = {TileKind::Fruit, TileKind::Bomb, TileKind::Hint, TileKind::Shuffle};
        for (size_t i = 0; i < a.backgrounds.size(); ++i) {
            a.backgrounds[i] = engine::Texture::fromImage(makeTileBackground(kinds[i]), "tile_bg");
            // A copy for the lambda to capture by value: the kinds array is gone once the art has
            // been built.
            const TileKind kind = kinds[i];
            followContrast(a.backgrounds[i], [kind](bool on) {
                return on ? makeContrastTileBackground(kind) : makeTileBackground(kind);
            });
        }
        a.mark = engine::Texture::fromImage(makeSelectionMark(), "tile_mark");
        a.back = engine::Texture::fromImage(makeTileBack(), "tile_back");
        followContrast(a.back, [](bool on) { return makeTileBack(on); });
        a.faces = cachedTileFaceTextures();
        // Shown only at a match, through the renderer's copies: its pixels may go.
        a.burst = artTexture("burst-sheet", [] { return makeBurstSheet(); }, "burst");
        a.plus = engine::Texture::fromImage(makePlusSign(kPlusDesignSize), "plus");
        followContrast(a.plus, [](bool on) { return makePlusSign(kPlusDesignSize, on); });
        return a;
    }();
    return art;
}

// A display object showing one texture at art scale, on the board layer.
engine::Template partTemplate(const std::string& name, TexturePtr texture, int order, float pivotY = 0.5f) {
    // The texture is moved into the closure, so the instances of one part share it. The
    // DisplayObject is needed because makeBonusMessage() fetches it to place the plus sign.
    return engine::Template(name, [name, texture = std::move(texture), order, pivotY](engine::Node* parent) {
        engine::Node* n = engine::Node::create(name, parent);
        auto* r = n->addComponent<engine::SpriteRenderer>();
        r->pixelsPerUnit = kArtPixelsPerUnit;
        r->pivot = {0.5f, pivotY};
        r->material().mainTexture = texture;
        r->sortingLayerName = kBoardLayer;
        r->sortingOrder = order;
        n->addComponent<DisplayObject>();
        return n;
    });
}

// Faces sit 1.5 design px above the middle, over the raised part of the
// body (the bottom rim is the tile's thickness).
constexpr float kFacePivotY = (kFaceDesignSize / 2.0f - 1.5f) / kFaceDesignSize;

// The face parts of one tile set. The fruit set is the board's own art; the
// others are drawn the first time a round wears them, so a player who
// never picks one never waits for it.
const std::vector<engine::Template>& faceTemplates(int set) {
    // A fixed array, so a reference to one set stays valid while another is being filled.
    static std::array<std::vector<engine::Template>, kTileSetCount> sets;
    // An unknown set falls back to fruit: -1 and kTileSetCount both give set 0.
    if (set < 0 || set >= kTileSetCount) set = 0;
    auto& faces = sets[static_cast<size_t>(set)];
    if (faces.empty()) {
        if (set == 0) {
            for (const TexturePtr& t : boardArt().faces)
                faces.push_back(partTemplate("card_face", t, kTileFaceOrder, kFacePivotY));
        } else {
            for (const TexturePtr& t : cachedTileFaceTextures(set))
                faces.push_back(partTemplate("card_face", t, kTileFaceOrder, kFacePivotY));
        }
    }
    return faces;
}

// The parts are captured here, but the face set is read inside the factory. The card template is
// made just once, so reading the set out here would leave later rounds with the faces of the
// first.
engine::Template makeCardTemplate() {
    const BoardArt& art = boardArt();
    std::array<engine::Template, 4> backgrounds;
    for (size_t i = 0; i < backgrounds.size(); ++i)
        backgrounds[i] = partTemplate("card_bg", art.backgrounds[i], kTileBackgroundOrder);
    engine::Template back = partTemplate("card_back", art.back, kTileBackOrder);
    // Order 3, one above the back at 2, so the mark shows on a covered tile too.
    engine::Template mark = partTemplate("card_mark", art.mark, kTileBackOrder + 1);
    return engine::Template("card", [backgrounds, back, mark](engine::Node* parent) {
        engine::Node* n = engine::Node::create("card", parent);
        auto* box = n->addComponent<engine::BoxCollider2D>();
        // Collider sizes are in scene units, hence the plain division by 100 with no art scale.
        box->size = {kTileDesignSize / 100.0f, kTileDesignSize / 100.0f};
        box->handCursor = true;
        auto* card = n->addComponent<MyCard>();
        card->Card_bg_link = backgrounds;
        // The round decides which face set its tiles wear.
        card->Cards_link = faceTemplates(RoundMode::current().tileSet());
        card->cardHide_link = back;
        card->selectMark_link = mark;
        return n;
    });
}

// Sets no layer or order on the renderer; whoever puts the burst on the board has to do that.
engine::Template makeMissTemplate() {
    TexturePtr sheet = boardArt().burst;
    return engine::Template("miss", [sheet](engine::Node* parent) {
        engine::Node* n = engine::Node::create("miss", parent);
        auto* r = n->addComponent<engine::SpriteRenderer>();
        r->pixelsPerUnit = kArtPixelsPerUnit;
        r->material().mainTexture = sheet;
        n->addComponent<Corvane::Core::Display::MovieClip>();
        return n;
    });
}

// "<word> +1" in font2, centred on the message's origin.
engine::Template makeBonusMessage(const std::string& word) {
    TexturePtr plus = boardArt().plus;
    return engine::Template("bonus_msg", [word, plus](engine::Node* parent) {
        engine::Node* n = engine::Node::create("bonus_msg", parent);
        auto* msg = n->addComponent<DisplayObjectContainer>();
        const engine::Table para{{ImageText::Fonts_SortLayer, kBoardLayer},
                                 {ImageText::Fonts_SortId, kBonusOrder},
                                 {ImageText::Fonts_Scale, 1.0f},
                                 {ImageText::Fonts_OffY, -kRowCentre},
                                 {ImageText::Fonts_Align, ImageText::alignCenter}};
        // Adds the text to the message before Init, and returns it so that its width can be
        // measured for the layout below.
        auto text = [&](const std::string& s) {
            auto* t = imageTextTemplate().instantiate(n)->getComponent<ImageText>();
            msg->addChild(t, true);
            t->Init("font2", s, para);
            return t;
        };
        // An empty word makes no text object at all, so the message is just the sign and the
        // digit, still centred.
        ImageText* wordText = word.empty() ? nullptr : text(word + " ");
        ImageText* one = text("1");
        engine::Node* p = partTemplate("bonus_plus", plus, kBonusOrder).instantiate(n);
        auto* plusObj = p->getComponent<DisplayObject>();
        msg->addChild(plusObj, true);

        const float wWord = wordText ? wordText->FontWidth() : 0;
        const float wPlus = kPlusDesignSize;
        const float wOne = one->FontWidth();
        // left walks along the row from its left edge, and each piece is placed by its middle.
        // With a word 60 wide and a digit 12 wide the row is 94: left starts at -47, the word's
        // middle is at -17, the plus at 24 and the digit at 41, ending at 47.
        float left = -(wWord + wPlus + wOne) / 2;
        if (wordText) wordText->SetFlashPostion(left + wWord / 2, 0);
        left += wWord;
        plusObj->SetFlashPostion(left + wPlus / 2, -kPlusRaise);
        left += wPlus;
        one->SetFlashPostion(left + wOne / 2, 0);
        return n;
    });
}

engine::Template makeBounsViewTemplate() {
    std::vector<engine::Template> messages;
    // Keeps the order of kBonusWords, so an index into that array also picks the message in
    // msgs_link.
    for (const std::string& word : kBonusWords) messages.push_back(makeBonusMessage(word));
    return engine::Template("bounsview", [messages](engine::Node* parent) {
        engine::Node* n = engine::Node::create("bounsview", parent);
        n->addComponent<PopBounsView>()->msgs_link = messages;
        return n;
    });
}

}  // namespace

void registerTileSets() {
    static const char* const names[kTileSetCount] = {i18n::mark("Fruit"), i18n::mark("Animals")};
    // Starts at 1 because set 0, the fruit, is not registered here. kTileSetIds and names are read
    // with the same index and must stay in step.
    for (int i = 1; i < kTileSetCount; ++i) settings::addTileSet({kTileSetIds[i], names[i]});
}

TexturePtr tileFaceTexture(int type) {
    const auto& faces = boardArt().faces;
    // Types count from 1: type 1 gives faces[0], while 0 and anything past the last face give
    // null. The faces come from the fruit set, whatever set the round wears.
    if (type < 1 || type > int(faces.size())) return nullptr;
    return faces[std::size_t(type - 1)];
}

const BoardTemplates& boardTemplates() {
    static const BoardTemplates t{makeCardTemplate(), makeMissTemplate(), makeBounsViewTemplate()};
    return t;
}

DisplayObject* boardObjectByName(const std::string& name) {
    const BoardTemplates& t = boardTemplates();
    const engine::Template* link = name == "card"        ? &t.card
                                   : name == "miss"      ? &t.miss
                                   : name == "bounsview" ? &t.bounsview
                                                         : nullptr;
    // A null parent leaves the new node detached, for the caller to place. The result is also null
    // if the instance carries no DisplayObject.
    engine::Node* n = link ? link->instantiate(nullptr) : nullptr;
    return n ? n->getComponent<DisplayObject>() : nullptr;
}

}  // namespace duolink::content
