/*
 * Builds the pop-up as a veil node carrying a Popup component, which receives five row templates
 * to make its rows from. Each row template creates a node whose origin is the row's top left
 * corner, hangs a background under it and fills in the pictures or the button that kind of row
 * needs. Textures and picture lists are function statics, drawn on the first call and shared by
 * later pop-ups. Row backgrounds and button faces also register a redraw for the contrast setting.
 */
#include "content/PopupTemplates.h"

#include <memory>
#include <vector>

#include "content/ContrastArt.h"
#include "content/WindowTemplates.h"
#include "content/art/ArtCache.h"
#include "content/art/Canvas.h"
#include "content/art/UiArt.h"
#include "content/art/WindowArt.h"
#include "core/display/MovieClip.h"
#include "core/display/SimpleButton.h"
#include "engine/input/Collider.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "settings/Settings.h"
#include "windows/Popup.h"
#include "windows/PopupRows.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using TexturePtr = std::shared_ptr<engine::Texture>;

// Art is drawn kArtScale times its design size and 100 design px make one scene unit, so a sprite
// with this density shows at its design size.
constexpr float kArtPixelsPerUnit = 100.0f * kArtScale;
// Row background, button face, then the row's picture.
constexpr int kRowOrder = kPopupOrder, kButtonOrder = kPopupOrder + 1, kPictureOrder = kPopupOrder + 2;

// Gives one sprite template per text in the order of the array, so a text's index there is also
// its index in the row's list.
template <size_t N>
std::vector<engine::Template> pictures(const std::array<std::string, N>& texts, int size, TextLook look) {
    std::vector<engine::Template> out;
    for (const std::string& t : texts)
        out.push_back(artSpriteTemplate("picture", textTexture(t, size, look), kWindowLayer, kPictureOrder));
    return out;
}

// Rows below the top one reach this far up under the row above: stacked
// rows can land on half pixels, and the rounding of two abutting edges
// would open a hairline of the veil between them.
constexpr int kRowOverlap = 1;

// Middle and bottom rows are drawn one design px taller than asked, so a height of 40 gives a
// picture of 41, while a top row keeps its height. rowNode finds the extra pixel again from the
// texture's height and lifts the background by it.
TexturePtr rowTexture(int height, RowPart part) {
    const int h = height + (part == RowPart::Top ? 0 : kRowOverlap);
    // The part belongs in the name beside the height, because two parts of equal height are
    // different pictures and would otherwise share one cache entry.
    TexturePtr t = artTexture("popup-row-" + std::to_string(h) + "-" + std::to_string(int(part)),
                              [=] { return makePopupRow(h, part); }, "popup_row");
    // The redraw uses h with the overlap included, so the picture keeps its size and the lift
    // worked out in rowNode stays right.
    followContrast(t, [=](bool on) { return makePopupRow(h, part, on); });
    return t;
}

// A row node with its background; the background's left edge is the row's
// origin, as the pop-up lays rows out from their left edges.
template <class Row>
Row* rowNode(engine::Node* parent, const std::string& name, const TexturePtr& bg, int height) {
    // The background is a child of the row's node, so it can be lifted without moving the origin
    // that the row's other parts are placed from.
    engine::Node* n = engine::Node::create(name, parent);
    engine::Node* b = engine::Node::create("bg", n);
    auto* r = b->addComponent<engine::SpriteRenderer>();
    r->pixelsPerUnit = kArtPixelsPerUnit;
    // A pivot at the top left makes the background hang down and to the right of the origin, which
    // is why parts inside a row have a negative y.
    r->pivot = {0, 1};
    r->material().mainTexture = bg;
    r->sortingLayerName = kWindowLayer;
    r->sortingOrder = kRowOrder;
    // A background taller than the row is one that overlaps the row above.
    const float over = bg ? static_cast<float>(bg->height()) / kArtScale - static_cast<float>(height) : 0;
    // For a middle row of 40 the background is 41 high, so over is 1 and the lift 0.01 units: the
    // picture runs from 0.01 down to -0.40 and still ends at the row's own bottom. Top rows and a
    // null background give 0 and stay put.
    if (over > 0) b->setLocalPosition({0, over / 100.0f, 0});
    return n->addComponent<Row>();
}

TexturePtr buttonFace(int w, ButtonColor color) {
    // The name holds the width and the colour, the two things that vary between faces; the height
    // is fixed at 32.
    const std::string name = "button-" + std::to_string(w) + "x32-" + (color == ButtonColor::Green ? "green" : "orange");
    TexturePtr t = artTexture(name, [=] { return makeButtonSheet(w, 32, color); }, "button");
    followContrast(t, [=](bool on) { return makeButtonSheet(w, 32, color, on); });
    return t;
}

// Makes either kind of button row. Both are filled through a wincenterbutton pointer, which works
// because winButtomButton derives from it.
engine::Template buttonRow(bool bottom) {
    const int h = bottom ? winButtomButton::height : wincenterbutton::height;
    static const TexturePtr centreBg = rowTexture(wincenterbutton::height, RowPart::Middle);
    static const TexturePtr bottomBg = rowTexture(winButtomButton::height, RowPart::Bottom);
    static const TexturePtr centreFace = buttonFace(150, ButtonColor::Green),
                            bottomFace = buttonFace(120, ButtonColor::Orange);
    static const auto labels = pictures(kPopupButtonLabels, 18, TextLook::White);
    TexturePtr bg = bottom ? bottomBg : centreBg, face = bottom ? bottomFace : centreFace;
    // The face width in scene units, used for the touch area. It has to follow the widths given to
    // buttonFace above: 150 px is 1.5 and 120 px is 1.2.
    const float faceW = bottom ? 1.2f : 1.5f;
    return engine::Template(bottom ? "winButtomButton" : "wincenterbutton", [=](engine::Node* parent) {
        wincenterbutton* row = bottom ? rowNode<winButtomButton>(parent, "winButtomButton", bg, h)
                                      : rowNode<wincenterbutton>(parent, "wincenterbutton", bg, h);
        row->title = labels;
        engine::Node* b = engine::Node::create("ButtonBG", row->node());
        // The middle of the row: 110 px in from the left of a 220 px row and half its height down,
        // so a height of 40 gives -0.2.
        b->setLocalPosition({1.1f, -h / 200.0f, 0});
        b->addComponent<engine::BoxCollider2D>()->size = {faceW, 0.32f};
        auto* button = b->addComponent<Corvane::Core::Display::SimpleButton>();
        engine::Node* f = engine::Node::create("face", b);
        auto* r = f->addComponent<engine::SpriteRenderer>();
        r->pixelsPerUnit = kArtPixelsPerUnit;
        r->material().mainTexture = face;
        r->sortingLayerName = kWindowLayer;
        r->sortingOrder = kButtonOrder;
        // The clip goes on the node that holds the sheet's renderer, and the button is told how
        // many frames the sheet has.
        button->_button_display = f->addComponent<Corvane::Core::Display::MovieClip>();
        button->_button_movie_col = kButtonFrames;
        row->ButtonBG = button;
        return row->node();
    });
}

}  // namespace

engine::Template popupTemplate() {
    static const TexturePtr topBg = rowTexture(wintop::height, RowPart::Top);
    static const TexturePtr messBg = rowTexture(wintopMess::height, RowPart::Middle);
    static const TexturePtr imageBg = rowTexture(winImageload::height, RowPart::Middle);
    static const TexturePtr veil = engine::Texture::fromImage(makeVeil(), "veil");
    static const auto titles = pictures(kPopupTitles, 17, TextLook::Brown);
    static const auto messages = pictures(kPopupMessages, 16, TextLook::Brown);
    // The row lambdas capture nothing because the textures and lists they read are statics, which
    // outlive the returned template.
    engine::Template top("wintop", [](engine::Node* parent) {
        auto* row = rowNode<wintop>(parent, "wintop", topBg, wintop::height);
        row->title = titles;
        return row->node();
    });
    engine::Template mess("wintopMess", [](engine::Node* parent) {
        auto* row = rowNode<wintopMess>(parent, "wintopMess", messBg, wintopMess::height);
        row->message = messages;
        return row->node();
    });
    engine::Template image("winImageload", [](engine::Node* parent) {
        auto* row = rowNode<winImageload>(parent, "winImageload", imageBg, winImageload::height);
        engine::Node* pic = engine::Node::create("Images", row->node());
        pic->setLocalPosition({1.1f, -winImageload::height / 200.0f, 0});
        auto* r = pic->addComponent<engine::SpriteRenderer>();
        // The icon's box is fixed at 64 design px square; no picture is set here. "winAd" is the
        // last layer in sortingLayerOrder, so the icon draws over the row background whatever
        // their orders.
        r->size = {0.64f, 0.64f};
        r->sortingLayerName = "winAd";
        r->sortingOrder = 1;
        row->Images = pic->addComponent<DisplayObject>();
        return row->node();
    });
    engine::Template centre = buttonRow(false), bottom = buttonRow(true);
    return engine::Template("PopAd", [=](engine::Node* parent) {
        engine::Node* n = engine::Node::create("PopAd", parent);
        // The veil is the pop-up's own picture, so its touch-blocking
        // collider sorts with it, under the rows.
        auto* r = n->addComponent<engine::SpriteRenderer>();
        r->material().mainTexture = veil;
        // This is 1600 x 960 design px, twice the 800 x 480 stage each way.
        r->size = {16, 9.6f};
        r->sortingLayerName = kWindowLayer;
        // With kPopupOrder at 30 the veil gets 29, row backgrounds 30, button faces 31 and
        // pictures 32.
        r->sortingOrder = kPopupOrder - 1;
        n->addComponent<engine::BoxCollider2D>();
        // Larger text grows the pop-up as a whole, like the windows: rows,
        // pictures and buttons (a 220 px wide stack stays well on the stage).
        if (const float k = settings::textScale(); k != 1) n->setLocalScale({k, k, k});
        auto* p = n->addComponent<Popup>();
        p->wintop_link = top;
        p->wintopMess_link = mess;
        p->wincenterbutton_link = centre;
        p->winButtomButton_link = bottom;
        p->winImageload_link = image;
        return n;
    });
}

}  // namespace duolink::content
