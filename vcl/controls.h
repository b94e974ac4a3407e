// The form and control classes of the class library: Delphi names and semantics, realised by private
// Qt peers (vcl/peers.h).
#pragma once

#include "vcl/sysutils.h"

#include <functional>
#include <memory>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// An event handler; Sender is the object that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Raised when a component cannot take the name it is given.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

namespace vcl {
// The private Qt peers behind the controls.
class ControlPeer;
class FormPeer;
} // namespace vcl

// Owns the components created with it as owner and destroys them with itself, last created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }

protected:
    void DestroyComponents();

private:
    TComponent* owner_;
    // Owning: each component deletes the ones it owns, and a component leaves its owner's list
    // when it is destroyed.
    std::vector<TComponent*> components_;
};

class TForm;

// Colours by the library's names. clBtnFace is the desktop's face colour of buttons and dialogs.
enum class TColor { clBtnFace, clYellow };

struct TRect {
    int Left, Top, Width, Height;
};

// A visible control. Positions and sizes are in Qt's device-independent pixels, relative to the
// parent's client area.
class TControl : public TComponent {
public:
    ~TControl() override;

    String Name() const;
    // Names are unique among the controls of one owner (and among the application's forms).
    void SetName(const String& name);
    int Left() const { return Bounds().Left; }
    int Top() const { return Bounds().Top; }
    int Width() const { return Bounds().Width; }
    int Height() const { return Bounds().Height; }
    TRect Bounds() const;
    void SetBounds(int left, int top, int width, int height);
    void SetColor(TColor color);
    // The control's place in the tab order of its form; -1 for a control that takes no focus.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    // What assistive technology calls the control where its caption does not name it.
    void SetAccessibleName(const String& name);
    // The form the control is placed on (null for a form).
    TForm* ParentForm() const;

    // Events from the peer.
    // The control has received the keyboard focus, by a click of the mouse or otherwise.
    void FocusReceived(bool byMouse);
    // Enter was pressed on the control (a press that the keyboard repeats while the key is held
    // down: `repeat`); returns whether the library took it (the widget then does not see it).
    virtual bool ReturnPressed(bool repeat);
    // The control has become its form's active control.
    virtual void Entered(bool /*byMouse*/) {}

    vcl::ControlPeer& Peer() const { return *peer_; }

protected:
    // Takes the peer that realises this control.
    TControl(TComponent* owner, std::unique_ptr<vcl::ControlPeer> peer);
    String GetText() const;
    void SetText(const String& text);

private:
    std::unique_ptr<vcl::ControlPeer> peer_;
    int tabOrder_ = -1;
};

class TLabel : public TControl {
public:
    explicit TLabel(TForm* owner);
    void SetCaption(const String& caption) { SetText(caption); }
    // The control the label names; assistive technology reads the caption as that control's name.
    void SetFocusControl(TControl* control);
};

class TEdit : public TControl {
public:
    explicit TEdit(TForm* owner);
    String Text() const { return GetText(); }
    // Text set by the program shows from its start.
    void SetText(const String& text);
    void SetReadOnly(bool readOnly);
    // Whether all the text is selected when the edit becomes the active control by any means but
    // a click (the form's first focus, Tab, Shift+Tab); true by default.
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    void Entered(bool byMouse) override;

    // Event from the peer: the text has changed to `text` with the caret at `cursor`. A one-line
    // edit holds one line: returns true, with the text and the caret mended, where a line break
    // came in.
    static bool KeepOneLine(String& text, int& cursor);

private:
    bool autoSelect_ = true;
};

class TButton : public TControl {
public:
    explicit TButton(TForm* owner);
    void SetCaption(const String& caption) { SetText(caption); }
    // The default button is clicked by Enter on any control of its form that does not take Enter
    // itself; a button with the focus takes Enter itself.
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    // Runs OnClick, as a click of the user does.
    void Click();
    bool ReturnPressed(bool repeat) override;

    TNotifyEvent OnClick;

private:
    // Kept here, not in Qt: Qt's own default flag changes as buttons gain and lose the focus.
    bool default_ = false;
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TForm* owner);
    void SetCaption(const String& caption) { SetText(caption); }
    bool Checked() const;
    // Raises OnClick when the state changes, as a click of the user does.
    void SetChecked(bool checked);

    // Event from the peer: the state has changed, whoever changed it.
    void StateChanged();

    TNotifyEvent OnClick;
};

class TMemo;

// The lines of a memo, kept by the memo itself; every line ends with a line break.
class TStrings {
public:
    explicit TStrings(TMemo& memo) : memo_(memo) {}
    int Count() const;
    String Strings(int index) const;
    void Add(const String& line);
    void Clear();

private:
    TMemo& memo_;
};

enum class TScrollStyle { ssNone, ssVertical };

class TMemo : public TControl {
public:
    explicit TMemo(TForm* owner);
    TStrings* Lines() { return &lines_; }
    // Read-only text can still be selected and copied, with the mouse or the keyboard.
    void SetReadOnly(bool readOnly);
    void SetScrollBars(TScrollStyle style);
    // The memo takes Enter itself (a line break where it may be edited).
    bool ReturnPressed(bool) override { return false; }

private:
    TStrings lines_{*this};
};

// The form's font, which its controls share. Height is the character height in pixels, negative as
// the library writes it.
class TFont {
public:
    explicit TFont(TForm& form) : form_(form) {}
    void SetName(const String& name);
    int Height() const;
    void SetHeight(int height);

private:
    TForm& form_;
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
    // The place of the window's frame on the screen, in the screen's own pixels (not scaled).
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
    void Show();
    // Closes the window; closing the application's main form ends the application.
    void Close();

    // Events from the peer and the form's controls.
    // A control of the form has received the focus.
    void ControlFocused(TControl& control, bool byMouse);
    // Enter was pressed on a control that does not take it: the default button's click.
    void DialogReturn(bool repeat);
    // The default button, or the focused button, has changed.
    void UpdateDefaultButton();
    // The window has closed: closing the main form ends the application.
    void Closed();

    TNotifyEvent OnCreate;

    vcl::FormPeer& Peer() const;

private:
    friend class TApplication;
    friend class TControl;
    // Completes a form that the application object creates, once its constructor has set it up as
    // designed: scales it to the screen, links the tab order, then runs OnCreate.
    void CompleteCreation();
    void ScaleToScreen();
    void LinkTabOrder();
    void ApplyFrame();

    TFont font_{*this};
    int pixelsPerInch_ = 96;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TControl* activeControl_ = nullptr;
};
