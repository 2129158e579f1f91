// A screen object: a JUCE component with a name, a tag, a shown flag, owned ordered children and
// attached components (message thread only).
//
// Children are owned by their parent and drawn in order (the last on top). The shown flag is the
// component's visibility; an object is shown in the hierarchy when it and all its parents are.
// Lookups search the object itself and everything beneath it, depth first in child order
// ("hierarchy order"), and return null or an empty list when nothing matches.
// Components attach to FrameLoop::Current(); Awake runs inside AddComponent.
// To remove an object from inside one of its own hooks or routines use Destroy(), never RemoveChild.
#pragma once

#include "platform/frame/behaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <string_view>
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

    // Lookups on and beneath this object, in hierarchy order.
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

protected:
    // The JUCE component that children are added to (a scroll view puts them in its content).
    virtual juce::Component& ChildHost() { return *this; }

private:
    friend class Behaviour;
    friend class FrameLoop;

    void AttachComponent(std::unique_ptr<Behaviour> component);
    // Calls OnDestroy, detaches and deletes one component now.
    void DeleteComponent(Behaviour& component);

    std::string _name;
    std::string _tag;
    ScreenObject* _parent = nullptr;
    std::vector<std::unique_ptr<ScreenObject>> _children;
    std::vector<std::unique_ptr<Behaviour>> _components;
};
} // namespace wf
