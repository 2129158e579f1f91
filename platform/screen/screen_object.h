// A screen object: a JUCE component with a name, a tag, a shown flag, owned ordered children and
// attached components (message thread only).
//
// Children are owned by their parent and drawn in order (the last on top). The shown flag is the
// component's visibility; an object is shown in the hierarchy when it and all its parents are.
// Lookups search the object itself and everything beneath it, depth first in child order
// ("hierarchy order"), and return null or an empty list when nothing matches.
// Components attach to FrameLoop::Current(); Awake runs inside AddComponent.
// Rectangles: with anchors set, an object's bounds follow its parent's size: each edge sits at
// its anchor (0..1 of the parent, x from the left, y from the top) plus its offset in design
// pixels. Local scale and rotation turn the object about its centre. Without anchors an object
// keeps the bounds it is given (layouts place their children that way).
// Plain objects pass pointer input through to what lies beneath; widgets take it.
// To remove an object from inside one of its own hooks or routines use Destroy(), never RemoveChild.
#pragma once

#include "platform/frame/behaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wf
{
class ScreenObject : public juce::Component
{
public:
    explicit ScreenObject(std::string name = {}, std::string tag = {});
    ~ScreenObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    // The shown flag (the component's visibility).
    bool Shown() const { return isVisible(); }
    void SetShown(bool shown) { setVisible(shown); }
    // True when this object and every parent are shown.
    bool ShownInHierarchy() const;
    // Moves on whenever any screen object is shown or hidden or changes parent, so a component can
    // keep what ShownInHierarchy said while it has not moved (the frame loop asks three times a frame).
    static std::uint64_t HierarchyGeneration() { return detail::hierarchyGeneration; }

    // Anchors (fractions of the parent) and offsets (design pixels) of each edge.
    void SetAnchors(float minX, float minY, float maxX, float maxY);
    void SetOffsets(float left, float top, float right, float bottom);
    // Fixed rectangle at the parent's top-left corner: anchors (0,0,0,0), offsets from x, y, w, h.
    void SetRect(float x, float y, float width, float height);
    // Stretches over the whole parent: anchors (0,0,1,1), offsets 0.
    void Stretch();
    struct Anchors
    {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    const Anchors& Layout() const { return _layout; }
    bool HasAnchors() const { return _hasLayout; }
    void SetLocalScale(float x, float y);
    void SetRotation(float degrees);
    // Extra shift on top of the layout (animator slides use it); design pixels.
    void SetShift(float x, float y);
    float ScaleX() const { return _scaleX; }
    float ScaleY() const { return _scaleY; }
    float Rotation() const { return _rotation; }

    // The owning parent; null for a root.
    ScreenObject* Parent() const { return _parent; }
    // The topmost ancestor (this object for a root).
    ScreenObject& Root();

    // Makes a child of type T (constructed from args) as the last child and returns it.
    template <class T = ScreenObject, class... Args>
    T& AddChild(Args&&... args)
    {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *child;
        AdoptChild(std::move(child));
        return ref;
    }
    // Takes ownership of child as the last child (or at index, clamped); returns it.
    ScreenObject& AdoptChild(std::unique_ptr<ScreenObject> child, int index = -1);
    // Hands a child back to the caller without destroying it; null when it is not a child.
    std::unique_ptr<ScreenObject> DetachChild(ScreenObject& child);
    // Destroys a child now (its components get OnDestroy); does nothing for a non-child.
    void RemoveChild(ScreenObject& child);
    // Destroys every child now.
    void RemoveAllChildren();
    int ChildCount() const { return static_cast<int>(_children.size()); }
    // The index-th child; null when out of range.
    ScreenObject* Child(int index) const;
    // Place among the parent's children (0 for a root).
    int SiblingIndex() const;
    // Moves this object to a new place among its siblings (clamped; also its drawing order).
    void SetSiblingIndex(int index);

    // Removes this object from its parent after the given scaled seconds, at the end of a frame.
    void Destroy(double seconds = 0.0);

    // Lookups on and beneath this object, in hierarchy order. FindByName answers repeated lookups
    // on an unchanged tree from an index of the first object of each name.
    ScreenObject* FindByName(std::string_view name);
    std::vector<ScreenObject*> FindAllByName(std::string_view name);
    ScreenObject* FindByTag(std::string_view tag);
    std::vector<ScreenObject*> FindAllByTag(std::string_view tag);
    // Calls visit(ScreenObject&) on this object and everything beneath it, in hierarchy order;
    // visit returns false to stop the walk. Returns false when it was stopped.
    template <class Visit>
    bool Walk(Visit&& visit)
    {
        if (!visit(*this))
            return false;
        for (std::size_t i = 0; i < _children.size(); ++i)
            if (!_children[i]->Walk(visit))
                return false;
        return true;
    }

    // The index-th (from 0) object or component of type T on and beneath this object, in
    // hierarchy order (an object's own components before its children's); null when fewer exist.
    template <class T>
    T* FindNth(int index)
    {
        if (index < 0)
            return nullptr;
        T* found = nullptr;
        Walk([&](ScreenObject& o) {
            if constexpr (std::is_base_of_v<ScreenObject, T>)
            {
                if (auto* t = dynamic_cast<T*>(&o); t != nullptr && index-- == 0)
                    found = t;
            }
            else
            {
                for (T* t : o.GetComponents<T>())
                    if (index-- == 0)
                    {
                        found = t;
                        break;
                    }
            }
            return found == nullptr;
        });
        return found;
    }
    // Every object of type T on and beneath this object, in hierarchy order.
    template <class T>
    std::vector<T*> FindAllOf()
    {
        std::vector<T*> found;
        Walk([&](ScreenObject& o) {
            if (auto* t = dynamic_cast<T*>(&o))
                found.push_back(t);
            return true;
        });
        return found;
    }

    // Attaches a component of type T (constructed from args), calls its Awake and returns it.
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }
    // The first attached component of type T; null when none.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->Destroyed())
                return t;
        return nullptr;
    }
    // Every attached component of type T, in attach order.
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->Destroyed())
                found.push_back(t);
        return found;
    }
    // Every component of type T on and beneath this object, in hierarchy order.
    template <class T>
    std::vector<T*> FindComponents()
    {
        std::vector<T*> found;
        Walk([&found](ScreenObject& o) {
            for (T* t : o.GetComponents<T>())
                found.push_back(t);
            return true;
        });
        return found;
    }
    // Removes a component at the end of the running frame (same as component.Destroy()).
    void RemoveComponent(Behaviour& component);
    int ComponentCount() const { return static_cast<int>(_components.size()); }

    // Places the anchored children again (after a size change of this object).
    void LayoutChildren();
    void resized() final;
    void visibilityChanged() final;

protected:
    // The JUCE component that children are added to (a scroll view puts them in its content).
    virtual juce::Component& ChildHost() { return *this; }
    // Called after this object's size changed and its anchored children were placed.
    virtual void OnResized() {}
    // Places the children that have no anchors (layouts override it).
    virtual void ArrangeChildren() {}

private:
    friend class Behaviour;
    friend class FrameLoop;

    void AttachComponent(std::unique_ptr<Behaviour> component);
    void ApplyLayout(juce::Rectangle<int> parentArea);
    // The rectangle was set: from now on the object follows it inside its parent.
    void LayoutChanged();
    void ApplyTransform();
    // Calls OnDestroy, detaches and deletes one component now.
    void DeleteComponent(Behaviour& component);

    std::string _name;
    std::string _tag;
    ScreenObject* _parent = nullptr;
    Anchors _layout;
    bool _hasLayout = false;
    float _scaleX = 1, _scaleY = 1, _rotation = 0, _shiftX = 0, _shiftY = 0;
    std::vector<std::unique_ptr<ScreenObject>> _children;
    std::vector<std::unique_ptr<Behaviour>> _components;
    // First object of each name on and beneath this one, valid while the tree's generation is
    // _namesGeneration; built once a few lookups have walked the same unchanged tree.
    std::unordered_map<std::string_view, ScreenObject*> _names;
    std::uint64_t _namesGeneration = 0;
    int _walksThisGeneration = 0;
};
} // namespace wf
