// The private Qt side of the class library: one peer per control kind, and one for the application.
//
// The rule of the library: the front classes (controls.h, forms.h) own every behaviour of the
// library (when events fire, what Enter does, how lines are added, the screen cursor) and include no
// Qt; a peer creates its Qt object, forwards the front's requests to it, and turns Qt's signals and
// events into calls of the front, nothing more. Only the peers' files include Qt: those in qt/, one
// for each unit of the fronts (controls.cpp with buttons.cpp and edits.cpp, forms.cpp,
// application.cpp), and the X- and Wayland-specific parts alone (x11.cpp, wayland.cpp).
#pragma once

#include "vcl/plumbing.h"

#include <cassert>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class QObject;
class QPoint;
class QWidget;

namespace vcl {

class FormPeer;

// The peer of a control, as the peer of the control's kind, which its front made (checked in
// debug builds).
template <class Peer>
Peer& PeerOf(const TControl& control)
{
    assert(dynamic_cast<Peer*>(&Fronts::Peer(control)));
    return static_cast<Peer&>(Fronts::Peer(control));
}

// What every control's widget does: name, place, text, colour, focus. The peer owns its widget;
// the front destroys the peers of a form's controls before the form's own.
class ControlPeer {
public:
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;
    virtual ~ControlPeer();

    String Name() const;
    void SetName(const String& name);
    // The place in the parent's client area: on a window that the library frames, below its title bar.
    virtual TRect Bounds() const;
    void SetBounds(const TRect& bounds);
    // The background: clDefault the widget's own, one of the desktop's colours (following its
    // scheme), or a fixed colour.
    void SetBackground(TColor color);
    // The text's colour: clDefault as the desktop's scheme has it, or a fixed colour.
    void SetTextColor(TColor color);
    // The colour the desktop's scheme gives the text of this kind of control, as a fixed colour.
    TColor DesktopTextColor() const;
    // The background and the text colour the desktop's scheme gives selected text, as fixed colours.
    std::pair<TColor, TColor> DesktopSelectionColors() const;
    // The background of selected text, here and on the controls inside: clDefault as the desktop's
    // scheme has it, or a fixed colour.
    void SetSelectionColor(TColor color);
    void SetAccessibleName(const String& name);
    // Tells assistive technology `text` as news of this control, to be spoken when the user is
    // not busy, wherever the focus is.
    void Announce(const String& text);
    // The control's caption or text.
    virtual String Text() const = 0;
    virtual void SetText(const String& text) = 0;
    // Tab moves from this control to `next`.
    void SetTabSuccessor(const ControlPeer& next);
    QWidget* Widget() const { return widget_; }
    // The front is going: from now on nothing of the widget reaches it.
    void FrontGone();
    // An event of the widget, as its door hands it on while the front lives: reports to the front
    // what it hears of (here the focus, the colours' changes and the keys; a peer of a kind adds
    // its own) and returns whether the front took the event, which the widget then does not see.
    virtual bool Translate(QEvent* event);
    // An event of the part of the widget that shows its contents and takes the mouse in its place
    // (a scroll area's viewport), as its door hands it on: nothing, unless a peer of a kind says.
    virtual bool TranslateViewport(QEvent*) { return false; }

protected:
    // Takes the widget, and opens its door to `front`.
    ControlPeer(TControl& front, QWidget* widget);
    // Calls the front, through Dispatch, while it lives: a signal of the widget's.
    void Hand(const std::function<void()>& call) const;
    // Opens the door to the widget's viewport too (TranslateViewport).
    void WatchViewport(QWidget* viewport);
    TControl& front_;
    QWidget* widget_;

private:
    // Gives the widget the colours set here as its own; the rest it inherits.
    void ApplyColors();

    // The widget's one way in to the front: its events, and its signals through Hand.
    QObject* door_;
    // While the widget takes the palette the front asked for: no news of it goes back to the front,
    // which made it (it would only ask the desktop again what it was just told).
    bool settingPalette_ = false;
    TColor background_ = clDefault;
    TColor text_ = clDefault;
    TColor selection_ = clDefault;
};

class LabelPeer : public ControlPeer {
public:
    LabelPeer(TLabel& front, FormPeer& parent);
    String Text() const override;
    void SetText(const String& text) override;
    // Assistive technology names `control` by this label's caption.
    void SetBuddy(const ControlPeer* control);
};

// What a one-line edit's and a memo's widgets share: the caret and the selection, and the left
// mouse button on the text, reported to the front (TCustomEdit) with the caret position nearest
// the pointer.
class CustomEditPeer : public ControlPeer {
public:
    virtual int CaretPosition() const = 0;
    // Where the selection starts, at the other end from the caret; the caret where none.
    virtual int SelectionAnchor() const = 0;
    // Selects from `anchor` to `caret` (nothing where they are one), the caret in view.
    virtual void SetSelection(int anchor, int caret) = 0;
    // Makes the selected text X's selection, where the window system keeps one.
    void ShareSelection() const;

protected:
    using ControlPeer::ControlPeer;
    // The caret position nearest a point of the widget that shows the text.
    virtual int CaretAt(const QPoint& point) const = 0;
    // A press, a double click, a move with the button held or a release of the left button, as the
    // widget that shows the text receives it; returns whether the front took it.
    bool TranslateMouse(QEvent* event);
};

class EditPeer : public CustomEditPeer {
public:
    // Reports every change of the text but a paste's and a drop's to TEdit::KeepOneLine.
    EditPeer(TEdit& front, FormPeer& parent);
    // Also the middle button, the menu's request and every drop (TEdit::MiddleButtonReleased,
    // ContextMenuRequested, TextDropped): the edit handles as its own what the front does not take.
    bool Translate(QEvent* event) override;
    String Text() const override;
    void SetText(const String& text) override;
    int CaretPosition() const override;
    int SelectionAnchor() const override;
    void SetSelection(int anchor, int caret) override;
    void SetReadOnly(bool readOnly);
    void SelectAll();
    // Puts the caret at `position` with nothing selected, and scrolls it into view.
    void SetCursorPosition(int position);
    bool ReadOnly() const;
    void Deselect();
    void Select(int start, int length);
    // Inserts text where the caret or the selection is, as a paste does: one step of the undo.
    void InsertAsOneStep(const String& text);
    // The text of the clipboard, or of X's selection.
    String ClipboardText(bool fromSelection) const;
    // Whether the window system keeps a selection apart from the clipboard (X's).
    bool HasSelectionClipboard() const;
    // The widget's own menu at a point of the screen; its Paste calls `paste`, and where that does
    // not paste, pastes as the widget's own.
    void ShowMenu(int screenX, int screenY, const std::function<bool()>& paste);

protected:
    int CaretAt(const QPoint& point) const override;
};

// What a push button's and a check box's widgets share: the caption, and the pushed look.
class ButtonControlPeer : public ControlPeer {
public:
    String Text() const override;
    void SetText(const String& text) override;
    // Draws the control pushed in, or not, without acting.
    void SetDown(bool down);

protected:
    using ControlPeer::ControlPeer;
};

class ButtonPeer : public ButtonControlPeer {
public:
    ButtonPeer(TButton& front, FormPeer& parent);
    // Draws the button with the frame of the button that Enter clicks.
    void ShowAsDefault(bool isDefault);
};

class CheckBoxPeer : public ButtonControlPeer {
public:
    CheckBoxPeer(TCheckBox& front, FormPeer& parent);
    bool Checked() const;
    void SetChecked(bool checked);
};

class MemoPeer : public CustomEditPeer {
public:
    MemoPeer(TMemo& front, FormPeer& parent);
    String Text() const override;
    void SetText(const String& text) override;
    int CaretPosition() const override;
    int SelectionAnchor() const override;
    void SetSelection(int anchor, int caret) override;
    // The mouse on the part that shows the text (TCustomEdit's events).
    bool TranslateViewport(QEvent* event) override;
    void SetReadOnly(bool readOnly);
    // Lets the keyboard select and copy text, also when read-only.
    void SetKeyboardSelectable(bool selectable);
    void SetVerticalScrollBar(bool shown);
    void SetTabChangesFocus(bool changes);
    // Keeps no undo steps.
    void DisableUndo();
    // The text as paragraphs, split at line breaks: text that ends with a break ends with an empty one.
    int ParagraphCount() const;
    String Paragraph(int index) const;
    // Adds text at the end.
    void Append(const String& text);
    void Clear();
    // The caret at the end of the text, nothing selected.
    void PutCaretAtEnd();
    void ScrollToEnd();

protected:
    int CaretAt(const QPoint& point) const override;
};

// The frame a form's window asks the window manager for, or draws itself.
struct TFrame {
    bool CloseBox = true;
    bool MinimizeBox = true;
    bool MaximizeBox = true;
    std::optional<TTitleBar> DrawnBar;
};

// What a window manager's frame adds to a window on each side, in screen pixels.
struct TFrameExtents {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The form's top-level window, whose client area holds the controls.
class FormPeer : public ControlPeer {
public:
    explicit FormPeer(TForm& front);
    // The window's place, and the size of its client area.
    TRect Bounds() const override;
    String Text() const override;
    void SetText(const String& text) override;
    void SetClientSize(int width, int height, bool fixed);
    // Puts the window's frame at this place of the screen, in the screen's own pixels whatever
    // Qt's scale, where the window system lets a program place its windows.
    void Place(int left, int top);
    // The work area (the screen less the desktop's panels) of the monitor that holds this place of
    // the screen, else of the primary one, in screen pixels.
    TRect WorkAreaAt(int left, int top) const;
    // The window's size in screen pixels, the window manager's frame not included.
    TRect WindowExtent() const;
    // What the window manager's frame adds to the window (asked of it before the window is shown,
    // where it says); nothing where none is known.
    TFrameExtents FrameExtents();
    // Whether the window is shown.
    bool Shown() const;
    // The window's name in the task bar.
    void SetIconText(const String& text);
    void SetFrame(const TFrame& frame);
    // The window's font, which its controls share: its face (empty: the window's own) and its
    // character height in pixels (0: the window's own).
    void SetFont(const String& family, int pixels);
    void Show();
    void Close();
    // Whether the window is the one the desktop gives the keyboard to.
    bool IsActive() const;
    // Also the requests to close the window (TForm::CloseRequested) and its losing the keyboard
    // (TForm::Deactivated).
    bool Translate(QEvent* event) override;
};

// The icons and modal boxes the application shows.
enum class TBoxIcon { None, Error };

// A modal box with an OK button, as the front designs it.
struct TBoxDesign {
    String Text;
    String Caption;
    TBoxIcon Icon = TBoxIcon::None;
    // The window it stands over, or none.
    const FormPeer* Owner = nullptr;
    // What assistive technology is told of it beside its texts, if anything.
    String Description;
    // The library's title bar, where it frames the box.
    std::optional<TTitleBar> Bar;
};

// Qt's application object and what the application and screen objects ask of Qt.
class ApplicationPeer {
public:
    // What Qt's environment says of its start, read before it starts.
    static TStartEnvironment StartEnvironment();
    // The display's own resolution (X's Xft.dpi), or 0 where it names none. Asked before Qt starts,
    // on a connection of its own.
    static int DisplayResolution();
    // How the Wayland session shows its outputs, and the width of X's screen (0: unknown). Asked
    // before Qt starts, each on a connection of its own.
    static TWaylandOutputs WaylandOutputs();
    static int XScreenWidth();
    // Starts Qt as planned: on the first of the platforms that opens, else on none (see
    // ReachedDisplay). Qt's messages meanwhile are held until EndHoldingStartMessages.
    explicit ApplicationPeer(const TStartPlan& plan);
    ApplicationPeer(const ApplicationPeer&) = delete;
    ApplicationPeer& operator=(const ApplicationPeer&) = delete;
    ~ApplicationPeer();

    // Whether Qt started on a display: false where none of the platforms tried could open one.
    bool ReachedDisplay() const;
    // Hands the messages Qt wrote as it started on to where they were going, or drops them.
    void EndHoldingStartMessages(bool handOn);
    // Asks the window system to repeat a held key with presses alone, released once; returns
    // whether it does now.
    bool AskForRepeatsAsPresses();
    // Hands `report` every key press and release that the window system reports to the
    // application's windows, by its own code for the key, before an input method sees it (X's).
    void FollowKeys(std::function<void(unsigned code, bool pressed, unsigned long time)> report);
    // Calls `changed` (through Dispatch) after each change of the desktop's colours.
    void FollowDesktopColors(std::function<void()> changed);

    String Name() const;
    void SetName(const String& name);
    // The name of the desktop entry that describes the program; before Qt starts, or after.
    static void SetDesktopFileName(const String& name);
    // The window icon, one image per size.
    void SetWindowIcon(const std::vector<TIconImage>& images);
    // Whether a font family of this name is installed.
    bool HasFontFamily(const String& family) const;
    // The face of what Qt draws of its own: boxes, menus.
    void SetInterfaceFontFamily(const String& family);
    // Qt's own texts in `language` (its translations' suffix); false where they are not installed.
    bool LoadQtTranslation(const String& language);

    // The longest time between two clicks of a double click (milliseconds), and how far the
    // pointer goes before a press becomes a drag (pixels): the desktop's.
    unsigned long DoubleClickTime() const;
    int DragDistance() const;

    // Runs the event loop until Quit.
    void Run();
    void Quit();
    // Handles every pending event, then sends what is queued for the window system.
    void ProcessEvents();
    // Starts `call` on a thread of the application's; the future holds what it raised.
    std::future<void> RunOnWorker(const std::function<void()>& call);
    // Handles the window system's events but the user's input, which Qt keeps queued, in order,
    // for the event loop after, until `done` is ready.
    void HandleWindowSystemEventsUntil(const std::future<void>& done);

    // The cursor shown over every window of the application, or none: each control's own.
    void ShowCursor(TCursor cursor);
    // Qt's logical dots per inch of the primary screen.
    int LogicalDotsPerInch() const;
    // Whether Qt knows that the user asks the desktop for high contrast (Qt 6.10 and later).
    bool QtContrastPreferenceHigh() const;
    // The settings the desktop gives its programs, as X holds them (XSETTINGS); empty off X.
    std::string DesktopSettings() const;

    // Whether the platform is Wayland, whose compositor may leave windows' frames to the program.
    bool OnWayland() const;
    // Whether the Wayland compositor draws the frames of windows (offers xdg-decoration).
    bool CompositorDrawsFrames() const;

    // Whether the screen readers of Qt's time speak an alert as it opens by its role, title and
    // description alone, and look no further (those of Qt 6.8's time: Orca 48), rather than by
    // the texts inside it (Qt 6.4's: Orca 43).
    bool AlertsSpokenByDescription() const;

    // An application-modal box as designed; returns when the user closes it. Its OK button's
    // caption is what `okCaption` makes of the platform's own (Qt's, in the desktop's words). Each
    // key that reaches the application meanwhile goes to `keyTaken` first, and the box does not see
    // those of its keys that it takes.
    void ShowMessageBox(const TBoxDesign& design, const std::function<String(const String&)>& okCaption,
                        const std::function<bool(const TKeyMessage&)>& keyTaken);

private:
    struct QtState;
    std::unique_ptr<QtState> qt_;
};

} // namespace vcl
