// The forms of the class library, and the application and screen objects, as a program uses them.
// The library's plumbing between them is in plumbing.h.
#pragma once

#include "vcl/controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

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

    TNotifyEvent OnCreate;

protected:
    // The desktop's colours have changed: the form's, and each of its controls'.
    void ColorsChanged() override;

private:
    friend class TApplication;
    friend class TControl;
    friend struct vcl::Fronts;
    // A control of the form has received the focus.
    void ControlFocused(TControl& control, bool byMouse);
    // The window has lost the keyboard to another window.
    void Deactivated();
    // Enter was pressed on a control that does not take it: the default button's click.
    void DialogReturn();
    // The default button, or the focused button, has changed.
    void UpdateDefaultButton();
    // The window is asked to close (its close box, the window manager, Close); returns whether it
    // closes. A form always closes, and closing the main form ends the application. A request that
    // comes while another event's handler runs (in its box, or after its blocking call) is kept
    // until that handler has returned, then carried out: the command ends first, its box closed.
    bool CloseRequested();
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
    // The user's presses and the keyboard's repeats of the keys pressed on this window.
    std::unique_ptr<vcl::TKeyStrokes> keyStrokes_;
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


// Raised by Initialize where the window system cannot be reached: no display is named, or none of
// those named answers.
class ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

// The window systems an application can show its windows on.
enum class TWindowSystem { X11, Wayland };

// Raised by Initialize in place of ENoDisplay where a display is named whose window system's Qt
// platform is not installed, and no other display was reached.
class EPlatformMissing : public ENoDisplay {
public:
    EPlatformMissing(const String& message, TWindowSystem system) : ENoDisplay(message), System(system) {}
    TWindowSystem System;
};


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
    // where no display can be opened (EPlatformMissing where a display's platform is missing).
    void Initialize();
    // The language of the texts the platform writes itself (an edit's menu, the buttons of boxes),
    // by its code ("ja"), and the face it writes them in; after Initialize. Returns false where the
    // platform's texts in that language are not installed: they stay as they are.
    bool SetLanguage(const String& language);
    // The face that shows a font face's text: the face itself where it is installed, else the first
    // installed face that stands in for it (for the platform's Japanese faces, the proportional
    // gothic first, then other Japanese faces), else the face as named, which Qt then replaces by
    // its own choice. Resolved once here: Qt would resolve a face that is not installed, and work
    // out fallback faces for it, at every first use of each script and size (docs/benchmarks.md).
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
    // it, else a high-contrast GTK theme, named for the program or by the desktop (asked of the
    // desktop as the application starts and when the desktop's colours change).
    bool HighContrastWanted() const;

    // Whether the library draws the frames of its windows, as the window system draws none.
    bool DrawsFrames() const { return drawsFrames_; }

private:
    friend class TForm;
    friend struct vcl::Fronts;
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    // Keeps the form's close request where another handler runs beside the request's own, until
    // that handler has returned (its command ends first); returns whether it kept it.
    bool KeepCloseRequest(TForm& form);
    // Whether the desktop names a high-contrast theme in X's settings.
    bool DesktopNamesHighContrast() const;
    void DesktopColorsChanged();

    std::unique_ptr<vcl::ApplicationPeer> peer_;
    std::vector<TWindowSystem> windowSystems_{TWindowSystem::Wayland, TWindowSystem::X11};
    std::vector<TForm*> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    TMessageBoxSeam seam_;
    bool drawsFrames_ = false;
    // The desktop's answer, kept: the controls ask at each change of their colours, several times
    // as a window opens, and each answer is a conversation with the X server.
    bool desktopNamesHighContrast_ = false;
    // Whether the window system repeats held keys with presses alone (X, where it agreed to).
    bool repeatsAsPressesAlone_ = false;
    // The keys down as the window system reports them, before any input method.
    std::unique_ptr<vcl::TKeysDown> keysDown_;
    // Each face a form or box may name, and the installed faces that stand in for it.
    std::vector<std::pair<String, std::vector<String>>> standInFaces_;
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
