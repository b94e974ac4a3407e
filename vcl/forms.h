// The forms of the class library, the application and screen objects, and the dispatch of events to
// the program.
#pragma once

#include "vcl/controls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The keys that the window system says are down, by its own codes for them, as it reports them to
// the application's windows, before an input method takes any (its own press, or a repeat): each
// with the time stamps of its presses since it went down, its first press's and its repeats'.
class TKeysDown {
public:
    void Report(unsigned code, bool pressed, unsigned long time);
    // Whether a press of this time stamp (0: none) is a repeat of a key whose own first press came
    // before it: one that never reached a window where it went to an input method.
    bool RepeatsAnEarlierPress(unsigned long time) const;

private:
    struct TDown {
        unsigned Code;
        std::vector<unsigned long> Presses;
    };
    std::vector<TDown> down_;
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
    enum class TStroke {
        Press,     // the user pressed the key
        Repeat,    // the keyboard repeats the key held down
        Release,   // the user let go of a key that they pressed
        Unpaired,  // a release that ends no press: part of a repeat, or a key pressed elsewhere
    };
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
    TKeyState& StateOf(TKey key);
};

// The form's font, which its controls share. Height is the character height in pixels, negative as
// the library writes it; 0 leaves the window's own.
class TFont {
public:
    explicit TFont(TForm& form) : form_(form) {}
    void SetName(const String& name);
    int Height() const { return height_; }
    void SetHeight(int height);
    // Gives the form's window the font as set, and from now on each change as it is made. Called
    // once the form is complete (scaled to the screen): the controls it is made with lay out their
    // text in every font their window is given, and each size on the way (the designed one, then
    // the one scaled to the screen) would be a font Qt loads.
    void Apply();

private:
    // Gives the window the font as set, once applied.
    void Realize();

    TForm& form_;
    String name_;
    int height_ = 0;
    bool applied_ = false;
};

enum class TFormBorderStyle { bsSizeable, bsDialog };

// Frame buttons; a dialog frame shows the close box of the system menu only.
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// The form: a top-level window whose client area holds the controls owned by it.
class TForm : public TControl {
public:
    TForm();
    ~TForm() override;

    void SetCaption(const String& caption) { SetText(caption); }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientSize(int width, int height);
    // The place of the window's frame on the screen, in the screen's own pixels (not scaled), where
    // the window system lets a program place its windows. The window opens there wherever it fits
    // whole in the work area of the monitor that holds that place (the monitor less the desktop's
    // panels), else moved the least that brings it whole into that area.
    void SetPosition(int left, int top);
    void SetBorderStyle(TFormBorderStyle style);
    void SetBorderIcons(unsigned icons);
    TFont* Font() { return &font_; }
    // The resolution the form was designed at. When the form is created on a screen of another
    // resolution, its font height is scaled by the ratio of the two, and every position and size,
    // the client area included, by the ratio of the new font height to the designed one.
    void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
    // The control that has, or last had, the focus on this form.
    TControl* ActiveControl() const { return activeControl_; }
    // The button that Enter clicks on a control that does not take Enter itself, or null. Kept
    // here, not in Qt: Qt's own default flag changes as buttons gain and lose the focus.
    TButton* DefaultControl() const { return defaultControl_; }
    void SetDefaultControl(TButton* button);
    void Show();
    // Closes the window; closing the application's main form ends the application.
    void Close();

    // Events from the peer and the form's controls.
    // A control of the form has received the focus.
    void ControlFocused(TControl& control, bool byMouse);
    // The window has lost the keyboard to another window.
    void Deactivated();
    // Enter was pressed on a control that does not take it: the default button's click.
    void DialogReturn();
    // The user's presses and the keyboard's repeats of the keys pressed on this window.
    TKeyStrokes& KeyStrokes() { return keyStrokes_; }
    // The default button, or the focused button, has changed.
    void UpdateDefaultButton();
    // The desktop's colours have changed: the form's, and each of its controls'.
    void ColorsChanged() override;
    // The window is asked to close (its close box, the window manager, Close); returns whether it
    // closes. A form always closes, and closing the main form ends the application. A request that
    // comes while another event's handler runs (in its box, or after its blocking call) is kept
    // until that handler has returned, then carried out: the command ends first, its box closed.
    bool CloseRequested();

    TNotifyEvent OnCreate;

    vcl::FormPeer& Peer() const;

private:
    friend class TApplication;
    friend class TControl;
    // Forgets a control that is being destroyed, as the focused control and as the default button.
    void ControlGone(const TControl& control);
    // Completes a form that the application object creates, once its constructor has set it up as
    // designed: scales it to the screen, gives its window the font, links the tab order, then runs
    // OnCreate.
    void CompleteCreation();
    void ScaleToScreen();
    void LinkTabOrder();
    void ApplyFrame();
    // Places the window where SetPosition asked, kept on the screen.
    void Place();

    TFont font_{*this};
    std::optional<std::pair<int, int>> position_;
    int pixelsPerInch_ = 96;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TControl* activeControl_ = nullptr;
    TButton* defaultControl_ = nullptr;
    TKeyStrokes keyStrokes_;
};

// Screen cursors. The screen-wide cursor overrides every control's own cursor unless it is crDefault.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;

// Message box flags and results, with the values the library gives them.
constexpr int MB_OK = 0x00;
constexpr int MB_ICONERROR = 0x10;
constexpr int IDOK = 1;

// A modal box as the program asks for it.
struct TMessageBoxRequest {
    String Text;
    String Caption;
    int Flags = MB_OK;
};

// Shows a modal box and returns the button that closed it; see TApplication::SetMessageBoxSeam.
using TMessageBoxSeam = std::function<int(const TMessageBoxRequest&)>;

// One image of an icon: its size, and its pixels row by row, as premultiplied ARGB (alpha in the
// high byte), as shown.
struct TIconImage {
    int Width = 0;
    int Height = 0;
    std::span<const std::uint32_t> Pixels;
};

namespace vcl {
class ApplicationPeer;

// Every event reaches the program through here: an exception that escapes the handler must not
// unwind through Qt, so it goes to the application object instead.
void Dispatch(const std::function<void()>& handler) noexcept;
} // namespace vcl

// Raised by Initialize where the window system cannot be reached: no display is named, or none of
// those named answers.
class ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

// The window systems an application can show its windows on.
enum class TWindowSystem { X11, Wayland };

namespace vcl {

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
};

// A platform Qt may start on: the one the user has chosen for Qt (as they wrote it, which may name
// several), a window system, or none, which shows nothing and lets the application say that no
// display was reached.
enum class TPlatform { UsersChoice, X11, Wayland, NoDisplay };

// How a Wayland session shows its outputs, and X's screen in them (XWayland's), in the screen's
// pixels per logical pixel: at 1.5 (a fractional scale of GNOME's or KDE's), X's screen at 1 is
// enlarged by the compositor, and at 2 (GNOME's own scaling of X) reduced.
struct TDisplayScales {
    double Outputs = 0; // the outputs' one scale; 0: unknown, or outputs of different scales
    double X = 0;       // X's screen's width over the outputs' logical layout's; 0: unknown
};

// How the application starts Qt.
struct TStartPlan {
    // The platforms to try, in order, up to the first that opens.
    std::vector<TPlatform> Platforms;
    // Qt's own scaling off: the forms scale themselves to the screen's resolution (on X). On
    // Wayland, Qt draws at the scale the compositor gives each window, the forms at its resolution.
    bool QtScalingOff = false;
    // The resolution Qt draws at in place of the user's scale factor; 0 leaves both as they are.
    int FontDpi = 0;
};

// A title bar of the library's own, where the window system draws none, as the library designs it
// (TApplication::LibrarysTitleBar): its parts, its size by the window's text, and its colours, and
// the edge around the window. It shows the window's title, and moves the window by a drag.
struct TTitleBar {
    bool CloseBox = false;
    // The bar's height, in tenths of the height of the window's text; the close box's side, in
    // thirds of the bar's height.
    int HeightTenths = 0;
    int CloseBoxThirds = 0;
    // The close box: round (else square), washed over in the title's colour while the pointer is
    // over it and more while it is pressed (in hundredths of the colour's strength, 0: not); its
    // cross spans this many hundredths of the box's side, in strokes of this many (a pixel at
    // least).
    bool RoundCloseBox = false;
    int HoverWashPercent = 0;
    int PressedWashPercent = 0;
    int CrossSpanPercent = 0;
    int CrossStrokePercent = 0;
    // The title: in bold or not; centred on the window (else at the bar's start), and cut short with
    // an ellipsis at its end where it does not fit clear of the close box (else clipped).
    bool BoldTitle = false;
    bool CentredTitle = false;
    bool ElidedTitle = false;
    TColor Face = clDefault;
    TColor Title = clDefault;         // and the close box's cross
    TColor InactiveTitle = clDefault; // the title while another window is active
    TColor Rule = clDefault;          // the line under the bar
    // The line around the whole window, as the desktop's own frames have one, so that the window
    // stands out from what lies behind it (another window of the same face, the desktop): a pixel
    // wide at 96 dpi, more on denser screens, made darker or lighter where it would not stand out
    // from the face at kBoundaryContrast.
    TColor Edge = clDefault;
};

// The library's choices for Qt's start, from the environment and the window systems the program
// prefers. `displayDpi` answers the display's own resolution, `displayScales` how a Wayland session
// shows its outputs and X's screen; each is asked only where it is needed.
TStartPlan PlanStart(const TStartEnvironment& environment, const std::vector<TWindowSystem>& preferred,
                     const std::function<int()>& displayDpi, const std::function<TDisplayScales()>& displayScales);

} // namespace vcl

// The application object: the program's forms, its event loop and its modal boxes. One lives for the
// whole run (the program's main makes it, with the screen object); the global Application points to it.
class TApplication {
public:
    TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    // Destroys the remaining forms, then Qt's application object.
    ~TApplication();

    // The window systems to try, in order, where a display of theirs is named (DISPLAY,
    // WAYLAND_DISPLAY) and the user has not chosen Qt's platform (QT_QPA_PLATFORM); set before
    // Initialize. Without a preference, Wayland comes first, as Qt takes it.
    void SetWindowSystems(std::vector<TWindowSystem> systems);
    // Starts the platform's side of the application; a second call does nothing. Raises ENoDisplay
    // where no display can be opened.
    void Initialize();
    // The language of the texts the platform writes itself (an edit's menu, the buttons of boxes),
    // by its code ("ja"), and the face it writes them in; after Initialize. Returns false where the
    // platform's texts in that language are not installed: they stay as they are.
    bool SetLanguage(const String& language);
    // The face that shows a font face's text: the face itself where it is installed, else the first
    // installed face that stands in for it (for the platform's Japanese faces, the proportional
    // gothic first, then other Japanese faces), else the face as named, which Qt then replaces by
    // its own choice. Resolved once here: Qt would resolve a face that is not installed, and work
    // out fallback faces for it, at every first use of each script and size, a sixth of the
    // start-up's instructions.
    String InstalledFace(const String& face) const;
    // Names the installed faces that stand in for `face` where it is not installed, in the order
    // tried, in place of those named before: the library names some for the platform's Japanese
    // faces ("ＭＳ Ｐゴシック", "MS UI Gothic").
    void SetStandInFaces(const String& face, std::vector<String> standIns);
    // The program's name toward the user: the task bar's text.
    String Title() const;
    void SetTitle(const String& title);
    // The name by which the desktop knows the program: the name of its desktop entry. Set before
    // Initialize: the desktop portal, which Qt 6.9 and later tell the name as they start, takes it
    // once, and a later one makes Qt write a warning.
    void SetDesktopName(const String& name);
    // The icon of the application's windows: one image per size.
    void SetIcon(const std::vector<TIconImage>& images);

    // Creates a form owned by the application; the first one created becomes the main form. The form
    // is scaled to the screen and the reference set before the form's OnCreate runs.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T();
        AddForm(reference);
    }
    TForm* MainForm() const { return mainForm_; }
    const std::vector<TForm*>& Forms() const { return forms_; }

    // Shows the main form and handles events until the application is terminated; where the window
    // system ends it first (its display gone), sets ExitCode to 1.
    void Run();
    // Ends Run once control returns to the event loop.
    void Terminate();
    // Handles every pending event, user input included, and returns when none is left.
    void ProcessMessages();
    // Runs `call`, which may block for long (a resolver's answer), on a thread of the library's, and
    // returns when it has returned, raising what it raised. Meanwhile the windows go on answering
    // the desktop (the window manager's pings, repaints, the busy cursor) and take no input of the
    // user's: the user's keys and clicks, and requests to close a window, wait, in order, until the
    // call has returned, as they would behind a call on the window's own thread.
    void RunBlocking(const std::function<void()>& call);

    // An application-modal box with an OK button; returns when it is closed. Text and caption are
    // shown as plain text.
    int MessageBox(const String& text, const String& caption, int flags = MB_OK);
    // Whether a modal box of the application's waits for the user.
    bool ShowingModalBox() const;
    // The standard display of an exception: its message, the title as caption, the error icon.
    void ShowException(const Exception& exception);

    // Lets tests see (and answer) every modal box instead of showing it; an empty seam restores the
    // real boxes. Returns the seam it replaces.
    TMessageBoxSeam SetMessageBoxSeam(TMessageBoxSeam seam);

    // Whether the user asks the desktop for high contrast: Qt's contrast preference where Qt knows
    // it, else a high-contrast GTK theme, named for the program or by the desktop.
    bool HighContrastWanted() const;

    // Whether the library draws the frames of its windows, as the window system draws none.
    bool DrawsFrames() const { return drawsFrames_; }
    // The title bar the library draws where it draws the frames: as GNOME's for a dialog, the
    // window's title in bold, centred, on the window's face, the close box where `closeBox`,
    // round and lit up under the pointer.
    vcl::TTitleBar LibrarysTitleBar(bool closeBox) const;

    // The platform's side, for the library's own classes; null before Initialize.
    vcl::ApplicationPeer* Peer() const { return peer_.get(); }

private:
    friend class TForm;
    friend void vcl::Dispatch(const std::function<void()>& handler) noexcept;
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    // Keeps the form's close request where another handler runs beside the request's own, until
    // that handler has returned (its command ends first); returns whether it kept it.
    bool KeepCloseRequest(TForm& form);
    // Closes the form whose close request was kept, if any: the handler that ran has returned.
    void CloseKeptForm();

    std::unique_ptr<vcl::ApplicationPeer> peer_;
    std::vector<TWindowSystem> windowSystems_{TWindowSystem::Wayland, TWindowSystem::X11};
    std::vector<TForm*> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    TMessageBoxSeam seam_;
    bool drawsFrames_ = false;
    // Whether the window system repeats held keys with presses alone (X, where it agreed to).
    bool repeatsAsPressesAlone_ = false;
    // The keys down as the window system reports them, before any input method.
    TKeysDown keysDown_;
    // Each face a form or box may name, and the installed faces that stand in for it.
    std::vector<std::pair<String, std::vector<String>>> standInFaces_;
    // The event handlers running, nested: each of Dispatch's calls that has not returned.
    int handlersRunning_ = 0;
    // The form asked to close while a handler ran.
    TForm* closeKept_ = nullptr;
};

// The screen object: the screen-wide cursor and the screen's resolution.
class TScreen {
public:
    TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;
    ~TScreen();

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    // The resolution that positions and sizes are measured in: Qt's logical dots per inch, 96 on
    // Qt 6, where a denser screen has a device pixel ratio instead.
    int PixelsPerInch() const;

private:
    friend class TApplication;
    // A modal box waits for the user from BoxOpened to BoxClosed: the pointer shows the arrow
    // meanwhile, as over the platform's own boxes, whatever Cursor says.
    void BoxOpened();
    void BoxClosed();
    bool BoxOpen() const { return boxesOpen_ > 0; }
    void ShowCursor();

    TCursor cursor_ = crDefault;
    int boxesOpen_ = 0;
};

extern TApplication* Application;
extern TScreen* Screen;
