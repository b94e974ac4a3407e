// The class library's own plumbing between its units, which no program uses: the key strokes, the
// dispatch of events, the plan of Qt's start and the title bar the library draws. Included by the
// library's units and its own tests, never by forms.h or controls.h.
#pragma once

#include "vcl/forms.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace vcl {

// A key pressed or released, as the window system reports it: the library's code for it (0 for a
// key the library names no code for), its time stamp (milliseconds; 0 where the system gave none),
// the modifiers held, whether Qt took it for the keyboard's auto-repeat, and the window system's
// own code for the key (0 where it came without).
struct TKeyMessage {
    TKey Key = 0;
    bool Pressed = true;
    unsigned long Time = 0;
    TShiftState Shift = 0;
    bool RepeatFlag = false;
    unsigned Code = 0;
};

// Every event reaches the program through here: an exception that escapes the handler must not
// unwind through Qt, so it goes to the application object instead (or, where there is none, to the
// program's output). A form's close request kept while handlers ran is carried out once the last
// has returned.
void Dispatch(const std::function<void()>& handler) noexcept;

// The keys that the window system says are down, by its own codes for them, as it reports them to
// the application's windows, before an input method takes any (its own press, or a repeat): each
// with the time stamps of its presses since it went down, its first press's and its repeats'. A
// key's last two times down are kept once it is let go: an input method hands its repeats on
// later than the window system reports them, its release among them.
class TKeysDown {
public:
    void Report(unsigned code, bool pressed, unsigned long time);
    // Whether a press of this time stamp (0: none) is a repeat of a key whose own first press came
    // before it: one that never reached a window where it went to an input method.
    bool RepeatsAnEarlierPress(unsigned long time) const;
    // The keys down now, each by its code and the time stamp of its first press.
    std::vector<std::pair<unsigned, unsigned long>> Down() const;
    // How often the key of `code` repeated while down from its press of `firstPress`.
    std::size_t RepeatsSince(unsigned code, unsigned long firstPress) const;

private:
    struct TDown {
        unsigned Code;
        std::vector<unsigned long> Presses;
        bool Released = false;
    };
    std::vector<TDown> down_;
};

// What a key message is.
enum class TStroke {
    Press,    // the user pressed the key
    Repeat,   // the keyboard repeats the key held down
    Release,  // the user let go of a key that they pressed
    Unpaired, // a release that ends no press: part of a repeat, or a key pressed elsewhere
};

// Tells a key that the user presses and lets go from the presses and releases that the keyboard's
// auto-repeat makes while the key is held down. A repeat comes as a press of a key that is down (as
// on the platform); or, as X sends it by default, as a release and a press with one time stamp.
// Qt flags that pair, but only when it has read the press by the time it hands on the release,
// which a busy machine defeats; and time stamps are lost where a screen reader's bridge hands keys
// on. So no one sign is relied on: Qt's flag, a key that is down, or a time stamp shared with the
// key's last release each mark a repeat. Only the key pressed last repeats: once another key (not
// a modifier) is pressed, a key's next press is the user's, whatever became of its release (lost
// to a box that closed on its press). Every key's message is classified, those without a code
// (0) too.
class TKeyStrokes {
public:
    TStroke Classify(const TKeyMessage& message);
    // Whether the window system repeats a held key with presses alone, as the platform does (X,
    // where it has agreed to). Then only a key that is down repeats: a press of a key that is up
    // is the user's, however close it follows the key's release, and whatever Qt flags (Qt takes a
    // release and a press in one millisecond for a repeat, which, repeats coming as presses, is a
    // tap right after the key was let go).
    void SetRepeatsAsPressesAlone(bool alone) { pressesAlone_ = alone; }
    // The keys down as the window system reports them, before an input method: a key whose press
    // went to the input method (the Enter that commits a composition) repeats there and nowhere
    // else, however long it is held; its repeats that the input method hands on start nothing.
    void FollowKeysDown(const TKeysDown* keys) { keysDown_ = keys; }
    // The input method composed or committed text: the keys down in the window system may have
    // gone to it. fcitx5 hands on the keys it does not take without their time stamps: a press of
    // one of those keys that comes without, once the key has repeated, is a repeat too.
    void InputMethodActed();
    // Forgets the keys held down: the window no longer receives their releases.
    void Clear() { keys_.clear(); }
    // The record as the window that takes the keyboard over (a modal box, or the window again
    // after the box) continues it: each key's state goes on, its time stamps included, but no key
    // down was pressed there. While such a key is held, its repeats start nothing, and its release
    // ends no press.
    TKeyStrokes HandedOn() const;

private:
    struct TKeyState {
        bool down = false;            // pressed, and not released since
        bool repeats = false;         // down, and no other key pressed since: the keyboard repeats it
        bool pressedByUser = false;   // down since a press of the user's, whose release is to come
        bool awaitsRelease = false;   // the last press was a repeat whose release is still to come
        bool lastWasRepeat = false;   // the last message was a repeated press
        unsigned long lastPress = 0;
        unsigned long lastRelease = 0;
    };
    std::vector<std::pair<TKey, TKeyState>> keys_;
    bool pressesAlone_ = false;
    const TKeysDown* keysDown_ = nullptr;
    // The keys down as the input method last acted, as keysDown_ has them, and how many of their
    // repeats have been handed on since.
    struct TToInputMethod {
        unsigned Code;
        unsigned long FirstPress;
        std::size_t RepeatsHandedOn = 0;
    };
    std::vector<TToInputMethod> toInputMethod_;
    bool RepeatsAKeyOfTheInputMethod(const TKeyMessage& message);
    TKeyState& StateOf(TKey key);
};

// The one way in to the classes of forms.h and controls.h for the library's own units: the peer
// behind each, the record of a form's key strokes, and the news the peers bring of their widgets,
// which the classes handle privately. The Qt side calls it through the doors and Dispatch, but for
// KeepOneLine (vcl/README.md).
struct Fronts {
    static ControlPeer& Peer(const TControl& control) { return *control.peer_; }
    // Null before the application's Initialize.
    static ApplicationPeer* Peer(const TApplication& application) { return application.peer_.get(); }
    static TKeyStrokes& KeyStrokes(const TForm& form) { return *form.keyStrokes_; }

    static void FocusReceived(TControl& control, bool byMouse) { control.FocusReceived(byMouse); }
    static void FocusLost(TControl& control) { control.FocusLost(); }
    static void ColorsChanged(TControl& control) { control.ColorsChanged(); }
    static bool KeyMessage(TControl& control, const TKeyMessage& message) { return control.KeyMessage(message); }
    // An input method composed or committed text in the control: the keys its form follows may
    // have gone to it.
    static void InputMethodActed(const TControl& control)
    {
        if (const TForm* form = control.ParentForm())
            KeyStrokes(*form).InputMethodActed();
    }
    static bool MouseDown(TCustomEdit& edit, int at, unsigned long time, int x, int y) { return edit.MouseDown(at, time, x, y); }
    static bool DoubleClicked(TCustomEdit& edit, int at, unsigned long time, int x, int y)
    {
        return edit.DoubleClicked(at, time, x, y);
    }
    static bool MouseMoved(TCustomEdit& edit, int at) { return edit.MouseMoved(at); }
    static bool MouseUp(TCustomEdit& edit) { return edit.MouseUp(); }
    static bool PasteRequested(TEdit& edit, String text, bool fromSelection)
    {
        return edit.PasteRequested(std::move(text), fromSelection);
    }
    static bool MiddleButtonReleased(TEdit& edit) { return edit.MiddleButtonReleased(); }
    static void ContextMenuRequested(TEdit& edit, int screenX, int screenY) { edit.ContextMenuRequested(screenX, screenY); }
    static bool TextDropped(TEdit& edit, String text, int at, bool fromItself)
    {
        return edit.TextDropped(std::move(text), at, fromItself);
    }
    // Decides on the text it is given alone, keeps no state and raises nothing.
    static bool KeepOneLine(String& text, int& cursor) { return TEdit::KeepOneLine(text, cursor); }
    static void StateChanged(TCheckBox& box) { box.StateChanged(); }
    static bool CloseRequested(TForm& form) { return form.CloseRequested(); }
    static void Deactivated(TForm& form) { form.Deactivated(); }
};

// What the environment says of Qt's start, read before Qt starts.
struct TStartEnvironment {
    bool UserChosePlatform = false;   // the user has named Qt's platform (QT_QPA_PLATFORM)
    bool UsersPlatformIsX = false;    // and X's comes first there
    bool UsersPlatformIsWayland = false; // or Wayland's
    bool XDisplayNamed = false;       // DISPLAY
    bool WaylandDisplayNamed = false; // WAYLAND_DISPLAY
    bool UserSetQtScaling = false;    // QT_ENABLE_HIGHDPI_SCALING, set either way
    double ScaleFactor = 0;           // QT_SCALE_FACTOR; 0 where unset or no positive number
    int FontDpi = 0;                  // QT_FONT_DPI; 0 where unset
    bool FramesTurnedOff = false;     // QT_WAYLAND_DISABLE_WINDOWDECORATION: no frames on Wayland
    // Qt's platform for a window system is not installed where Qt looks for its platforms (Debian's
    // Qt ships Wayland's in a package of its own, which it does not pull in).
    bool XPlatformMissing = false;
    bool WaylandPlatformMissing = false;
};

// A platform Qt may start on: the one the user has chosen for Qt (as they wrote it, which may name
// several), a window system, or none, which shows nothing and lets the application say that no
// display was reached.
enum class TPlatform { UsersChoice, X11, Wayland, NoDisplay };

// How a Wayland session shows one of its outputs: the screen's pixels per logical pixel, and where
// the output lies in the outputs' logical layout (its left and right edges). Where all outputs
// share a scale, X's screen (XWayland's) is shown at it, or enlarged to it from 1 (a fractional
// scale of GNOME's or KDE's), or reduced to it from 2 (GNOME's own scaling of X): X's screen's width
// over the logical layout's tells which.
struct TWaylandOutput {
    double Scale = 0;
    int Left = 0, Right = 0;
};
// Every output, or none where one of them is not known.
using TWaylandOutputs = std::vector<TWaylandOutput>;

// How the application starts Qt.
struct TStartPlan {
    // The platforms to try, in order, up to the first that opens.
    std::vector<TPlatform> Platforms;
    // Qt's own scaling off: the forms scale themselves to the screen's resolution (on X). On
    // Wayland, Qt draws at the scale the compositor gives each window, the forms at its resolution.
    bool QtScalingOff = false;
    // The resolution Qt draws at in place of the user's scale factor; 0 leaves both as they are.
    int FontDpi = 0;
    // The window systems whose displays are named but whose Qt platform is missing: not tried.
    std::vector<TWindowSystem> PlatformsMissing;
};

// A title bar of the library's own, where the window system draws none, as the library designs it
// (DrawnTitleBar): its parts, its size by the window's text, and its colours, and the edge around
// the window. It shows the window's title in bold, centred on the window and cut short with an
// ellipsis where it does not fit clear of the close box, and moves the window by a drag.
struct TTitleBar {
    bool CloseBox = false;
    // The bar's height, in tenths of the height of the window's text; the close box's side, in
    // thirds of the bar's height.
    int HeightTenths = 0;
    int CloseBoxThirds = 0;
    // The close box, round: washed over in the title's colour while the pointer is over it and
    // more while it is pressed (in hundredths of the colour's strength, 0: not); its cross spans
    // this many hundredths of the box's side, in strokes of this many (a pixel at least).
    int HoverWashPercent = 0;
    int PressedWashPercent = 0;
    int CrossSpanPercent = 0;
    int CrossStrokePercent = 0;
    TColor Face = clDefault;
    TColor Title = clDefault;         // and the close box's cross
    TColor InactiveTitle = clDefault; // the title while another window is active
    TColor Rule = clDefault;          // the line under the bar
};

// The colour of a boundary on `face` (a control's edge): the face darkened, as the platform's style
// draws its outlines, and made darker or lighter until it stands out from the face at `contrast`.
TColor BoundaryOn(TColor face, double contrast = kBoundaryContrast);

// The colour of the line around a window the library frames (a pixel wide at 96 dpi, more on
// denser screens, as the desktop's own frames have one), with the window's `face` inside it: a
// boundary that, with the face, sets the window off from whatever lies behind it, every colour
// then at kBoundaryContrast from the edge or from the face. Behind a box lies its window, with its
// text in every shade from its fields' to its text's, and in GNOME dimmed while the box is
// attached to it; behind a window, any desktop.
TColor FrameEdge(TColor face);

// The library's choices for Qt's start, from the environment and the window systems the program
// prefers. `displayDpi` answers the display's own resolution, `waylandOutputs` how a Wayland session
// shows its outputs, `xScreenWidth` the width of X's screen (0: unknown); each is asked only where
// it is needed.
TStartPlan PlanStart(const TStartEnvironment& environment, const std::vector<TWindowSystem>& preferred,
                     const std::function<int()>& displayDpi, const std::function<TWaylandOutputs()>& waylandOutputs,
                     const std::function<int()>& xScreenWidth);


// The title bar the library draws where it draws windows' frames: as GNOME's for a dialog, the
// window's title in bold, centred, on the window's face, the close box where `closeBox`, round and
// lit up under the pointer.
TTitleBar DrawnTitleBar(bool closeBox);

} // namespace vcl
