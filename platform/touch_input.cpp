// The X11 side of touch input: selects XI2 touch and focus events on the window on a display
// connection of its own (JUCE's connection never asks for touches, so the touches come here), and
// turns them into widget presses through the TouchTranslator and the TouchDelivery.
#include "platform/touch_input.h"

#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/touch_delivery.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <array>
#include <memory>

namespace wf
{
namespace
{
// Polls its own X connection from a timer and carries each touch through the translator to the
// delivery. It is allocated with new and deletes itself when the surface is deleted, so nobody
// else may own or delete it.
class TouchReader final : private juce::Timer, private juce::ComponentListener
{
  public:
    TouchReader(Display* display, int opcode, juce::Component& surface)
        : _display(display), _opcode(opcode), _surface(surface),
          _translator([this](juce::Point<float> at) { return Under(at); })
    {
        _surface.addComponentListener(this);
        // 250 polls a second means up to about 4 ms of added delay for a touch.
        startTimerHz(250);
    }
    ~TouchReader() override
    {
        // The timer callback reads the display, so it has to stop before the connection closes.
        stopTimer();
        XCloseDisplay(_display);
    }

  private:
    juce::Component* Under(juce::Point<float> inPeer)
    {
        juce::ComponentPeer* peer = _surface.getPeer();
        // A hit test needs no press positions, so a temporary delivery is enough here, unlike in
        // Deliver.
        return peer != nullptr ? TouchDelivery(peer->getComponent(), _surface).Under(inPeer) : nullptr;
    }

    void componentBeingDeleted(juce::Component&) override
    {
        // The listener is removed while this object still exists; after the delete no member may
        // be touched.
        _surface.removeComponentListener(this);
        delete this;
    }

    // Selects the touches again whenever the surface is on another window.
    void Watch()
    {
        juce::ComponentPeer* peer = _surface.getPeer();
        const auto window =
            peer != nullptr ? reinterpret_cast<::Window>(peer->getNativeHandle()) : ::Window{};
        // This runs on every tick, so an unchanged window must cost nothing. A missing window is
        // stored too, which makes the events get selected again when one returns.
        if (window == _window) return;
        _window = window;
        if (window == ::Window{}) return;
        // One bit for each event type, in as many bytes as the highest XI2 type needs.
        std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
        XISetMask(bits.data(), XI_TouchBegin);
        XISetMask(bits.data(), XI_TouchUpdate);
        XISetMask(bits.data(), XI_TouchEnd);
        XISetMask(bits.data(), XI_FocusOut);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
        XISelectEvents(_display, window, &mask, 1);
        XFlush(_display);
    }

    void timerCallback() override
    {
        Watch();
        // XNextEvent blocks on an empty queue, which would freeze the message thread, so XPending
        // is asked before each read.
        while (XPending(_display) > 0)
        {
            XEvent event;
            XNextEvent(_display, &event);
            XGenericEventCookie& cookie = event.xcookie;
            // The event data is fetched last, only for XInput events, so the skipped ones have
            // nothing to free; each successful fetch is paired with XFreeEventData below.
            if (cookie.type != GenericEvent || cookie.extension != _opcode ||
                !XGetEventData(_display, &cookie))
                continue;
            Translate(cookie);
            XFreeEventData(_display, &cookie);
        }
    }

    void Translate(const XGenericEventCookie& cookie)
    {
        TouchEvent touch;
        // A focus event carries a different structure, so it must be sorted out before the cast to
        // XIDeviceEvent.
        if (cookie.evtype == XI_FocusOut)
            touch.kind = TouchEvent::Kind::FocusLost;
        else
        {
            const auto* device = static_cast<const XIDeviceEvent*>(cookie.data);
            touch.kind = cookie.evtype == XI_TouchBegin ? TouchEvent::Kind::Begin
                         : cookie.evtype == XI_TouchEnd ? TouchEvent::Kind::End
                                                        : TouchEvent::Kind::Update;
            touch.touchId = device->detail;
            const juce::ComponentPeer* peer = _surface.getPeer();
            // X reports physical pixels and JUCE works in logical ones: at a scale of 2, an
            // event_x of 300 becomes 150.
            const double scale = peer != nullptr ? peer->getPlatformScaleFactor() : 1.0;
            touch.position = {static_cast<float>(device->event_x / scale),
                              static_cast<float>(device->event_y / scale)};
        }
        for (const PointerEvent& pointer : _translator.Translate(touch))
            Deliver(pointer);
    }

    void Deliver(const PointerEvent& pointer)
    {
        juce::ComponentPeer* peer = _surface.getPeer();
        if (peer == nullptr) return;
        // The delivery is kept between events because it holds the press positions. It refers to
        // one root component, so a new root needs a new delivery, which starts with no presses.
        if (_delivery == nullptr || &peer->getComponent() != _root)
        {
            _root = &peer->getComponent();
            _delivery = std::make_unique<TouchDelivery>(*_root, _surface);
        }
        _delivery->Deliver(pointer);
    }

    Display* _display;
    int _opcode;
    juce::Component& _surface;
    TouchTranslator _translator;
    ::Window _window{};
    juce::Component* _root = nullptr; // the window's top component the delivery works in
    std::unique_ptr<TouchDelivery> _delivery;
};
} // namespace

bool StartTouchInput(juce::Component& surface)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        Log::Info("No X display for touch input; fingers work as the mouse");
        return false;
    }
    int opcode = 0, firstEvent = 0, firstError = 0;
    // XIQueryVersion takes the version the client wants and overwrites it with what the server
    // supports, so the test after it sees the server's answer: 2.1 is refused, 2.2 passes.
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
    {
        Log::Info("The display has no XInput 2.2 touch events; a touch screen works as one mouse");
        // No reader exists yet to close the connection, so it is closed here.
        XCloseDisplay(display);
        return false;
    }
    new TouchReader(display, opcode, surface); // owned by the surface: ends with it
    Log::Info("Touch input: each finger is a pointer of its own");
    return true;
}
} // namespace wf
