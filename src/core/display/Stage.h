#pragma once

#include <string>
#include <vector>

#include "core/display/Sprite.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Display {

// The one top container of the scene. Its node sits at the scene origin;
// its children are placed from the design area's top-left corner. It holds
// the templates code builds objects from; all of them are scene data.
class Stage : public Sprite {
public:
    // "Object", "Font", "Tip", "PopAd" or "Graphics": a fresh detached clone
    // of that template's node, which the caller adopts. Null otherwise.
    engine::Node* GetInstantiateObject(const std::string& Type) const;
    // A fresh empty node to attach a component to.
    engine::Node* GetObject() const;
    // Empty template when ID is out of range.
    engine::Template getPageTemplates(int ID) const;

    // Writes when the debug flag equals `debugPrint`: debug lines show only
    // with the flag on, release lines only with it off.
    static void Trace(const std::string& msg, bool debugPrint);

    // The start-up sequence belongs to the game, which installs it here;
    // core knows nothing of it.
    static inline void (*InitSequence)(Stage& stage) = nullptr;
    void Init();

    void Dispose() override;

    engine::Template emptyObject_link;
    engine::Template ImageText_link;
    engine::Template Tip_link;
    engine::Template PopAd_link;
    engine::Template Graphics_link;
    std::vector<engine::Template> Pages;
    engine::Ref<engine::Component> Music;
    engine::Ref<engine::Component> Sound;
};

}  // namespace Corvane::Core::Display
