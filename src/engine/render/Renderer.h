#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/io/Image.h"
#include "engine/base/Math.h"

namespace engine {

// Colour and texture of a renderer. The drawn tint is the main colour
// multiplied by every named colour slot the material has ("_TintColor",
// "_Color"); only the slots a material was built with exist.
struct Material {
    Color color = Color::white();
    std::map<std::string, Color> colors;
    std::shared_ptr<Texture> mainTexture;
    // Sub-rectangle of the texture in UV units (0..1, v up from the bottom
    // as engines do): sheet cell = offset + uv * scale.
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    // Additive blending for glows and bursts.
    bool additive = false;

    bool hasColor(const std::string& slot) const { return colors.count(slot) != 0; }
    Color getColor(const std::string& slot) const;
    void setColor(const std::string& slot, Color c) { colors[slot] = c; }
    Color tint() const;
};

// Sorting layers: names in drawing order, set by the content.
class SortingLayers {
public:
    static void setOrder(std::vector<std::string> names);
    // Index in the order; unknown names sort with "Default" (index 0 unless
    // the order places it elsewhere).
    static int index(const std::string& name);
    static const std::vector<std::string>& order();
    // Bumped by every setOrder, so cached indices know when to look again.
    static unsigned generation();
};

// A renderer's sorting-layer name. Reads and compares as text; remembers
// its index in the layer order, so sorting a frame compares no strings.
class SortingLayerName {
public:
    SortingLayerName(const char* name = "Default") : name_(name) {}
    SortingLayerName(std::string name) : name_(std::move(name)) {}
    SortingLayerName& operator=(std::string name) {
        name_ = std::move(name);
        generation_ = 0;
        return *this;
    }
    SortingLayerName& operator=(const char* name) { return *this = std::string(name); }
    operator const std::string&() const { return name_; }
    const std::string& str() const { return name_; }
    int index() const;

    friend bool operator==(const SortingLayerName& a, const SortingLayerName& b) { return a.name_ == b.name_; }
    friend bool operator==(const SortingLayerName& a, const std::string& b) { return a.name_ == b; }
    friend bool operator==(const SortingLayerName& a, const char* b) { return a.name_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const SortingLayerName& n) { return os << n.name_; }

private:
    std::string name_;
    mutable int index_ = 0;
    mutable unsigned generation_ = 0;  // 0: not looked up yet
};

class RenderContext;

// A running 64-bit digest of what a frame draws, so an unchanged frame can
// be recognised without drawing it. Eight bytes a step (each step a
// bijection of the word for a given state): every renderer is digested
// every frame, and a byte at a time was a tenth of a board frame.
class DrawDigest {
public:
    void add(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, b, 8);
            mix(w);
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, b, n);
            mix(w ^ (static_cast<std::uint64_t>(n) << 56));
        }
    }
    template <class T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        add(&v, sizeof v);
    }
    unsigned long long value() const { return h_; }

private:
    void mix(std::uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    unsigned long long h_ = 1469598103934665603ull;
};

// Where a renderer falls in drawing order: sorting layer, sorting order,
// then farther z first (higher world z is drawn earlier), then creation
// order.
struct DrawKey {
    int layer = 0;
    int order = 0;
    float z = 0;
    unsigned long long index = 0;
    // True when `a` is drawn before (under) `b`.
    friend bool drawnBefore(const DrawKey& a, const DrawKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.index < b.index;
    }
};

// Base of everything drawn. Draw order: sorting layer, sorting order, then
// farther z first, then creation order.
class Renderer : public Component {
public:
    DrawKey drawKey() const;

    Renderer() : materials_{std::make_shared<Material>()} {}
    Material& material() { return *materials_.front(); }
    const Material& material() const { return *materials_.front(); }
    std::vector<std::shared_ptr<Material>>& materials() { return materials_; }
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }

    SortingLayerName sortingLayerName = "Default";
    int sortingOrder = 0;

    virtual void draw(RenderContext& ctx) const = 0;
    // Whether draw() paints the whole viewport opaquely (then what lies
    // below is not drawn at all).
    virtual bool coversView(RenderContext&) const { return false; }
    // Adds everything that decides what draw() puts on the screen: the
    // node's placement, the materials and the renderer's own fields.
    virtual void digest(DrawDigest& d) const;

private:
    std::vector<std::shared_ptr<Material>> materials_;
};

// A textured quad. Size in scene units; when left at 0 it is the texture
// cell size divided by pixelsPerUnit.
class SpriteRenderer : public Renderer {
public:
    Vec2 size{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    bool flipX = false, flipY = false;

    Vec2 drawnSize() const;
    void draw(RenderContext& ctx) const override;
    bool coversView(RenderContext& ctx) const override;
    void digest(DrawDigest& d) const override;

private:
    bool corners(Vec3 (&out)[4]) const;
};

// A polyline with a width at each end, start and end colours and an
// optional texture stretched along its length.
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = false;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();

    void draw(RenderContext& ctx) const override;
    void digest(DrawDigest& d) const override;
};

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    void clear() {
        vertices.clear();
        uv.clear();
        colors.clear();
        triangles.clear();
    }
};

// Triangles in node space.
class MeshRenderer : public Renderer {
public:
    Mesh mesh;
    void draw(RenderContext& ctx) const override;
    void digest(DrawDigest& d) const override;
};

// Clips everything drawn under its node to a rectangle centred on the node
// (size in node-local scene units), as a rectangle stencil mask does.
class RectMask : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
};

}  // namespace engine
