/*
 * Carries the object tree: ownership, placement, lookups and the lives of attached components.
 * Placement flows downward: a rectangle setter or a parent's resize reaches ApplyLayout, which
 * sets the bounds, and a size change then comes back through resized to place the next level. Two
 * global counters record changes: hierarchyGeneration moves with visibility and parents,
 * treeGeneration with names and parents, and FindByName drops its index when the latter has moved.
 * RemoveChild and RemoveAllChildren take objects out of the tree before their destructors run the
 * OnDestroy hooks.
 */
#include "platform/screen/screen_object.h"

#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/log.h"

#include <algorithm>

namespace wf
{
namespace
{
// Moves on whenever any object changes parent or name, which is all a name index depends on
// (showing and hiding leave it alone).
std::uint64_t treeGeneration = 1;
// Walks of one unchanged tree after which it pays to index its names.
constexpr int kWalksBeforeIndex = 3;
} // namespace

ScreenObject::ScreenObject(std::string name, std::string tag) : _name(std::move(name)), _tag(std::move(tag))
{
    juce::Component::setName(juce::String::fromUTF8(_name.c_str()));
    setVisible(true);
    setInterceptsMouseClicks(false, true);
}

void ScreenObject::LayoutChanged()
{
    _hasLayout = true;
    // Without a parent there is no area to measure against; AdoptChild applies the stored layout
    // later.
    if (_parent != nullptr)
        ApplyLayout(_parent->ChildHost().getLocalBounds());
}

void ScreenObject::SetAnchors(float minX, float minY, float maxX, float maxY)
{
    _layout.minX = minX;
    _layout.minY = minY;
    _layout.maxX = maxX;
    _layout.maxY = maxY;
    LayoutChanged();
}

void ScreenObject::SetOffsets(float left, float top, float right, float bottom)
{
    _layout.left = left;
    _layout.top = top;
    _layout.right = right;
    _layout.bottom = bottom;
    LayoutChanged();
}

void ScreenObject::SetRect(float x, float y, float width, float height)
{
    // With every anchor at 0 the offsets are plain parent coordinates, so right and bottom hold
    // the far edges: x 10 and width 50 store 60.
    _layout = Anchors{0, 0, 0, 0, x, y, x + width, y + height};
    _hasLayout = true;
    if (_parent != nullptr)
        ApplyLayout(_parent->ChildHost().getLocalBounds());
    else
        setBounds(juce::Rectangle<float>(x, y, width, height).toNearestInt());
}

void ScreenObject::Stretch()
{
    SetAnchors(0, 0, 1, 1);
    SetOffsets(0, 0, 0, 0);
}

void ScreenObject::ApplyLayout(juce::Rectangle<int> area)
{
    if (!_hasLayout)
        return;
    const auto w = static_cast<float>(area.getWidth());
    const auto h = static_cast<float>(area.getHeight());
    // Anchors scale with the parent, offsets do not: 200 wide, anchors 0.5 and 1, offsets 10 and
    // -10 give edges at 110 and 190.
    const float left = w * _layout.minX + _layout.left;
    const float top = h * _layout.minY + _layout.top;
    const float right = w * _layout.maxX + _layout.right;
    const float bottom = h * _layout.maxY + _layout.bottom;
    // A rectangle turned inside out by its offsets collapses to nothing rather than flipping.
    setBounds(juce::Rectangle<float>::leftTopRightBottom(left, top, std::max(left, right), std::max(top, bottom))
                  .toNearestInt());
    // setBounds calls resized only for a new size; after a mere move the transform would still
    // turn about the old centre.
    ApplyTransform();
}

void ScreenObject::SetLocalScale(float x, float y)
{
    _scaleX = x;
    _scaleY = y;
    ApplyTransform();
}

void ScreenObject::SetRotation(float degrees)
{
    _rotation = degrees;
    ApplyTransform();
}

void ScreenObject::SetShift(float x, float y)
{
    _shiftX = x;
    _shiftY = y;
    ApplyTransform();
}

void ScreenObject::ApplyTransform()
{
    if (_scaleX == 1 && _scaleY == 1 && _rotation == 0 && _shiftX == 0 && _shiftY == 0)
    {
        setTransform({});
        return;
    }
    // getBounds ignores the transform, so repeated calls do not add up. Scale and rotation share
    // this centre, and the shift comes last so that it stays in the parent's directions and
    // pixels.
    const auto centre = getBounds().toFloat().getCentre();
    setTransform(juce::AffineTransform::scale(_scaleX, _scaleY, centre.x, centre.y)
                     .rotated(juce::degreesToRadians(_rotation), centre.x, centre.y)
                     .translated(_shiftX, _shiftY));
}

void ScreenObject::LayoutChildren()
{
    const auto area = ChildHost().getLocalBounds();
    for (auto& child : _children)
        child->ApplyLayout(area);
    ArrangeChildren();
}

void ScreenObject::visibilityChanged() { ++detail::hierarchyGeneration; }

void ScreenObject::resized()
{
    LayoutChildren();
    ApplyTransform();
    OnResized();
}

ScreenObject::~ScreenObject()
{
    // Own components first, while the children they may look at still exist.
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Behaviour& component = *_components[i]; !component._onDestroyCalled)
        {
            // The loop counts by index because OnDestroy may add components, which would void
            // iterators; those added get their OnDestroy too.
            component._destroyed = true;
            component._onDestroyCalled = true;
            component.OnDestroy();
        }
    // Detached in a second pass, so that the other components were still attached while each hook
    // above ran.
    for (auto& component : _components)
        component->Detach();
    _components.clear();
    RemoveAllChildren();
}

void ScreenObject::SetName(std::string name)
{
    // Name indexes hold views into the name strings; the new generation makes FindByName clear
    // them before it reads one.
    ++treeGeneration;
    _name = std::move(name);
    juce::Component::setName(juce::String::fromUTF8(_name.c_str()));
}

bool ScreenObject::ShownInHierarchy() const
{
    // Follows _parent, not JUCE's parents, so the visibility of a ChildHost in between does not
    // count.
    for (const ScreenObject* o = this; o != nullptr; o = o->_parent)
        if (!o->isVisible())
            return false;
    return true;
}

ScreenObject& ScreenObject::Root()
{
    ScreenObject* o = this;
    while (o->_parent != nullptr)
        o = o->_parent;
    return *o;
}

ScreenObject& ScreenObject::AdoptChild(std::unique_ptr<ScreenObject> child, int index)
{
    jassert(child != nullptr);
    // A child handed over must not still belong to another parent (it would be freed twice).
    jassert(child->_parent == nullptr);
    const int count = ChildCount();
    // A new child at index 1 of 3 goes before the old child 1; a negative or too large index
    // appends.
    const int at = (index < 0 || index > count) ? count : index;
    ScreenObject& ref = *child;
    ref._parent = this;
    ++detail::hierarchyGeneration;
    ++treeGeneration;
    ref.ApplyLayout(ChildHost().getLocalBounds());
    // Inserted before the JUCE call, which looks up the sibling now following it to find the
    // drawing place; addChildComponent leaves the shown flag as it was.
    _children.insert(_children.begin() + at, std::move(child));
    // JUCE's child order is the drawing order; keep it the same as ours.
    ChildHost().addChildComponent(ref, at < count ? ChildHost().getIndexOfChildComponent(_children[static_cast<std::size_t>(at) + 1].get()) : -1);
    ArrangeChildren();
    return ref;
}

std::unique_ptr<ScreenObject> ScreenObject::DetachChild(ScreenObject& child)
{
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == _children.end())
        return nullptr;
    std::unique_ptr<ScreenObject> owned = std::move(*it);
    _children.erase(it);
    // The JUCE parent is ChildHost, which need not be this object.
    if (auto* host = owned->getParentComponent())
        host->removeChildComponent(owned.get());
    owned->_parent = nullptr;
    ++detail::hierarchyGeneration;
    ++treeGeneration;
    return owned;
}

void ScreenObject::RemoveChild(ScreenObject& child)
{
    // Detach first so lookups during the child's OnDestroy no longer find it.
    std::unique_ptr<ScreenObject> owned = DetachChild(child);
    owned.reset();
}

void ScreenObject::RemoveAllChildren()
{
    // In hierarchy order, each one already out of the tree when its OnDestroy runs.
    std::vector<std::unique_ptr<ScreenObject>> children;
    children.swap(_children);
    for (auto& child : children)
    {
        if (auto* host = child->getParentComponent())
            host->removeChildComponent(child.get());
        child->_parent = nullptr;
    }
    ++detail::hierarchyGeneration;
    ++treeGeneration;
    // Freed by hand because the standard does not fix the order in which a vector destroys its
    // elements.
    for (auto& child : children)
        child.reset();
}

ScreenObject* ScreenObject::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return _children[static_cast<std::size_t>(index)].get();
}

int ScreenObject::SiblingIndex() const
{
    if (_parent == nullptr)
        return 0;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void ScreenObject::SetSiblingIndex(int index)
{
    if (_parent == nullptr)
        return;
    ScreenObject* parent = _parent;
    auto self = parent->DetachChild(*this);
    // Clamped after detaching, when the count no longer includes this object: among 4 siblings
    // index 9 becomes 3, the last place. The parent was saved above because DetachChild clears
    // _parent.
    const int clamped = std::clamp(index, 0, parent->ChildCount());
    parent->AdoptChild(std::move(self), clamped);
}

void ScreenObject::Destroy(double seconds)
{
    if (FrameLoop* loop = FrameLoop::Current())
    {
        loop->DestroyLater(*this, seconds);
        return;
    }
    // Without a frame loop the delay is dropped and a child goes at once. RemoveChild frees this
    // object, so nothing may touch it afterwards; a root is left alone.
    if (_parent != nullptr)
        _parent->RemoveChild(*this);
}

namespace
{
template <class Match>
ScreenObject* FindFirst(ScreenObject& root, Match&& match)
{
    ScreenObject* found = nullptr;
    root.Walk([&](ScreenObject& o) {
        if (match(o))
        {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

template <class Match>
std::vector<ScreenObject*> FindEvery(ScreenObject& root, Match&& match)
{
    std::vector<ScreenObject*> found;
    root.Walk([&](ScreenObject& o) {
        if (match(o))
            found.push_back(&o);
        return true;
    });
    return found;
}
} // namespace

ScreenObject* ScreenObject::FindByName(std::string_view name)
{
    // The generation is shared by all trees, so a change anywhere drops this object's index.
    if (_namesGeneration != treeGeneration)
    {
        _namesGeneration = treeGeneration;
        _walksThisGeneration = 0;
        _names.clear();
    }
    // Three lookups, found or not, walk the tree; the fourth on the same generation builds the
    // index, which spares trees that keep changing the cost of building one.
    if (_walksThisGeneration < kWalksBeforeIndex)
    {
        ++_walksThisGeneration;
        return FindFirst(*this, [&](const ScreenObject& o) { return o._name == name; });
    }
    // The index always holds this object itself, so an empty one is one not built yet; emplace
    // keeps the first of each name in hierarchy order.
    if (_names.empty())
        Walk([this](ScreenObject& o) {
            _names.emplace(o._name, &o);
            return true;
        });
    const auto it = _names.find(name);
    return it != _names.end() ? it->second : nullptr;
}

std::vector<ScreenObject*> ScreenObject::FindAllByName(std::string_view name)
{
    return FindEvery(*this, [&](const ScreenObject& o) { return o._name == name; });
}

ScreenObject* ScreenObject::FindByTag(std::string_view tag)
{
    // Untagged objects carry an empty tag, so an empty search would otherwise match them.
    return FindFirst(*this, [&](const ScreenObject& o) { return !tag.empty() && o._tag == tag; });
}

std::vector<ScreenObject*> ScreenObject::FindAllByTag(std::string_view tag)
{
    return FindEvery(*this, [&](const ScreenObject& o) { return !tag.empty() && o._tag == tag; });
}

void ScreenObject::AttachComponent(std::unique_ptr<Behaviour> component)
{
    Behaviour& ref = *component;
    _components.push_back(std::move(component));
    // Stored and attached before Awake, so the hook can already find its sibling components. ref
    // stays valid if Awake adds more, since the vector moves only the pointers.
    ref.Attach(*this, FrameLoop::Current());
    ref.Awake();
}

void ScreenObject::RemoveComponent(Behaviour& component)
{
    if (component._owner == this)
        component.Destroy();
}

void ScreenObject::DeleteComponent(Behaviour& component)
{
    auto it = std::find_if(_components.begin(), _components.end(), [&](const auto& c) { return c.get() == &component; });
    if (it == _components.end())
        return;
    component._destroyed = true;
    // A component whose OnDestroy has run already is only detached and erased.
    if (!component._onDestroyCalled)
    {
        component._onDestroyCalled = true;
        component.OnDestroy();
    }
    component.Detach();
    // OnDestroy may have added components, so look the entry up again before erasing it.
    it = std::find_if(_components.begin(), _components.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != _components.end())
        _components.erase(it);
}
} // namespace wf
