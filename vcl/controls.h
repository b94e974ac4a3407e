// The control classes of the class library: Delphi names and semantics, realised by private Qt
// peers (vcl/peers.h).
#pragma once

#include "vcl/sysutils.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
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
// The library's own, behind the classes' private parts: the Qt peer behind each control and the
// application (peers.h), the keys as the window system reports them, and the one way the peers'
// news comes in to the classes (plumbing.h).
class ApplicationPeer;
class ControlPeer;
class TKeyStrokes;
class TKeysDown;
struct TKeyMessage;
struct Fronts;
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

// A colour as the library writes it: a fixed colour as 0x00BBGGRR; one of the desktop's colours
// (clSystemColor and the colour's index), which follows the desktop's colour scheme as it changes;
// or clDefault, the control's own colour in that scheme.
using TColor = int;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clWindow = clSystemColor | 5;               // the face of edits and lists
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;          // an active window's title
constexpr TColor clBtnFace = clSystemColor | 15;             // the face of buttons and dialogs
constexpr TColor clBtnShadow = clSystemColor | 16;           // the shaded edge of a face
constexpr TColor clInactiveCaptionText = clSystemColor | 19; // an inactive window's title
constexpr TColor clDefault = 0x20000000;
// Whether `color` is a fixed colour, neither the desktop's nor a control's own.
constexpr bool IsFixedColor(TColor color)
{
    return color != clDefault && (color & clSystemColor) != clSystemColor;
}

// The contrast of two fixed colours as WCAG 2 measures it, from 1 (the same) to 21 (black and white).
double ContrastRatio(TColor a, TColor b);
// The least contrast of text with its background that reads (WCAG 2, level AA, normal text).
constexpr double kReadableContrast = 4.5;
// The least contrast of text with its background where the user asks for high contrast (WCAG 2,
// level AAA).
constexpr double kHighContrast = 7.0;
// The least contrast of a control's boundary, or its focus mark, with what is around it (WCAG 2.2,
// non-text contrast).
constexpr double kBoundaryContrast = 3.0;
// The colour nearest to `background`, on the way to black or to white, on which `text` reads at
// `contrast` or more: `background` itself where it does.
TColor ReadableBackground(TColor background, TColor text, double contrast);

// A caption without its accelerator: the '&' before a letter, or a parenthesized one after the
// caption as Japanese and Chinese captions have it ("OK(&O)"); "&&" is an ampersand.
String StripHotkey(const String& caption);

struct TRect {
    int Left, Top, Width, Height;
};

// The keys of the keyboard by the library's codes, the platform's virtual-key codes: a letter's and a
// digit's are its capital's and its digit's character code ('A', '0'); a key that types a sign,
// the code of its key on the US layout. 0 for a key with no code.
using TKey = unsigned short;
constexpr TKey VK_BACK = 0x08;
constexpr TKey VK_TAB = 0x09;
constexpr TKey VK_CLEAR = 0x0C;
constexpr TKey VK_RETURN = 0x0D;
constexpr TKey VK_PAUSE = 0x13;
constexpr TKey VK_CAPITAL = 0x14; // Caps Lock
constexpr TKey VK_KANA = 0x15;    // ひらがな/カタカナ
constexpr TKey VK_KANJI = 0x19;   // 半角/全角
constexpr TKey VK_ESCAPE = 0x1B;
constexpr TKey VK_CONVERT = 0x1C;    // 変換
constexpr TKey VK_NONCONVERT = 0x1D; // 無変換
constexpr TKey VK_SPACE = 0x20;
constexpr TKey VK_PRIOR = 0x21; // Page Up
constexpr TKey VK_NEXT = 0x22;  // Page Down
constexpr TKey VK_END = 0x23;
constexpr TKey VK_HOME = 0x24;
constexpr TKey VK_LEFT = 0x25;
constexpr TKey VK_UP = 0x26;
constexpr TKey VK_RIGHT = 0x27;
constexpr TKey VK_DOWN = 0x28;
constexpr TKey VK_SNAPSHOT = 0x2C; // Print Screen
constexpr TKey VK_INSERT = 0x2D;
constexpr TKey VK_DELETE = 0x2E;
constexpr TKey VK_HELP = 0x2F;
constexpr TKey VK_APPS = 0x5D; // the menu key
constexpr TKey VK_NUMPAD0 = 0x60; // to VK_NUMPAD0 + 9
constexpr TKey VK_MULTIPLY = 0x6A;
constexpr TKey VK_ADD = 0x6B;
constexpr TKey VK_SEPARATOR = 0x6C;
constexpr TKey VK_SUBTRACT = 0x6D;
constexpr TKey VK_DECIMAL = 0x6E;
constexpr TKey VK_DIVIDE = 0x6F;
constexpr TKey VK_F1 = 0x70; // to VK_F1 + 23, F24
constexpr TKey VK_F18 = VK_F1 + 17; // the paste key of Sun's keyboards
constexpr TKey VK_NUMLOCK = 0x90;
constexpr TKey VK_SCROLL = 0x91;
constexpr TKey VK_OEM_1 = 0xBA;      // ; :
constexpr TKey VK_OEM_PLUS = 0xBB;   // = +
constexpr TKey VK_OEM_COMMA = 0xBC;  // , <
constexpr TKey VK_OEM_MINUS = 0xBD;  // - _
constexpr TKey VK_OEM_PERIOD = 0xBE; // . >
constexpr TKey VK_OEM_2 = 0xBF;      // / ?
constexpr TKey VK_OEM_3 = 0xC0;      // ` ~
constexpr TKey VK_OEM_4 = 0xDB;      // [ {
constexpr TKey VK_OEM_5 = 0xDC;      // \ | (¥ on the Japanese layout)
constexpr TKey VK_OEM_6 = 0xDD;      // ] }
constexpr TKey VK_OEM_7 = 0xDE;      // ' "
// The modifier keys themselves, pressed or released alone.
constexpr TKey VK_SHIFT = 0x10;
constexpr TKey VK_CONTROL = 0x11;
constexpr TKey VK_MENU = 0x12; // Alt
constexpr TKey VK_LWIN = 0x5B; // the logo key
constexpr bool IsModifierKey(TKey key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN;
}

// The modifier keys held down with a key.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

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
    // The background. Text on a fixed background stays readable: where the desktop's colour scheme
    // would put text of too little contrast on it, the text is black or white instead.
    void SetColor(TColor color);
    // The control's place in the tab order of its form; -1 for a control that takes no focus.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    // What assistive technology calls the control where its caption does not name it.
    void SetAccessibleName(const String& name);
    // The form the control is placed on (null for a form).
    TForm* ParentForm() const;

protected:
    // Takes the peer that realises this control.
    TControl(TComponent* owner, std::unique_ptr<vcl::ControlPeer> peer);
    String GetText() const;
    void SetText(const String& text);
    // A key pressed (`repeat`: by the keyboard's auto-repeat) or released (`endsPress`: the user let
    // go of a key they pressed); each returns whether the control takes the key. Enter without
    // modifiers goes to the form, which clicks its default button once per press.
    virtual bool KeyDown(TKey key, TShiftState shift, bool repeat);
    virtual bool KeyUp(TKey /*key*/, TShiftState /*shift*/, bool /*endsPress*/) { return false; }
    // The control has lost the keyboard focus.
    virtual void FocusLost() {}
    // The control has become its form's active control (by a click of the mouse, or otherwise).
    virtual void Entered(bool /*byMouse*/) {}
    // The desktop's colours have changed (its colour scheme), or the colours the control inherits.
    virtual void ColorsChanged();
    // Selected text on the control in the desktop's highlight, made darker or lighter where its
    // text would not read on it (Qt's own light scheme: white on #308CC6, 3.7:1); at 7:1 where the
    // user asks for high contrast. Each control's own: a scheme may give a kind of control colours
    // of its own (Qt's GTK theme from Qt 6.8 gives edits theirs).
    void KeepSelectionReadable();

private:
    friend class TForm;
    friend struct vcl::Fronts;
    // The control has received the keyboard focus, by a click of the mouse or otherwise.
    void FocusReceived(bool byMouse);
    // A key was pressed or released on the control; returns whether the library took it (the widget
    // then does not see it). The form tells the user's presses from the keyboard's repeats.
    bool KeyMessage(const vcl::TKeyMessage& message);
    void KeepTextReadable();

    std::unique_ptr<vcl::ControlPeer> peer_;
    int tabOrder_ = -1;
    TColor color_ = clDefault;
};

class TLabel : public TControl {
public:
    explicit TLabel(TForm* owner);
    void SetCaption(const String& caption) { SetText(caption); }
    // The control the label names; assistive technology reads the caption as that control's name.
    void SetFocusControl(TControl* control);
};

// What a one-line edit and a memo share: text that the user selects and moves through by words as
// the platform's edit controls have them. A word is a run of characters between blanks (U+0020)
// and line ends: "alpha.library.local" and "192.168.1.104" are one word each, where Qt's and GTK's
// edits break words at every dot. A double click selects the word (a run of blanks, clicked on a
// blank), and dragged on, extends the selection by words; a third click soon after selects the
// line, and dragged on, extends it by lines; Ctrl+Left and Ctrl+Right move to the word before and the next one, selecting with Shift.
class TCustomEdit : public TControl {
public:
    // Where the word at the caret position `at` of `text` starts and ends: the word on either side
    // of it (the one after first), else the run of blanks around it.
    static std::pair<int, int> WordAt(const String& text, int at);
    // Where Ctrl+Right goes from `at`: past the word and the blanks after it, or to the next line's
    // start from a line's end.
    static int NextWordStart(const String& text, int at);
    // Where Ctrl+Left goes from `at`: to the start of the word before it, past blanks, or to the
    // previous line's end from a line's start.
    static int PreviousWordStart(const String& text, int at);

protected:
    using TControl::TControl;
    bool KeyDown(TKey key, TShiftState shift, bool repeat) override;

private:
    friend struct vcl::Fronts;
    // The left mouse button on the text, at the caret position nearest the pointer, at a time
    // (milliseconds) and a point (the control's pixels). Each returns whether the library took the
    // event; where it did not, the widget handles it as its own.
    bool MouseDown(int at, unsigned long time, int x, int y);
    bool DoubleClicked(int at, unsigned long time, int x, int y);
    bool MouseMoved(int at);
    bool MouseUp();
    void Select(int anchor, int caret);

    // What a drag with the button held since the last press extends: nothing of the library's
    // (the widget's own, by characters), from the word double clicked by words, or from the line
    // triple clicked by lines.
    enum class TDrag { None, Words, Line };
    TDrag drag_ = TDrag::None;
    std::pair<int, int> dragFrom_{};
    // The last double click, for a third click that follows it.
    struct TClick {
        unsigned long Time;
        int X, Y;
    };
    std::optional<TClick> doubleClick_;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TForm* owner);
    String Text() const { return GetText(); }
    // Text set by the program shows from its start.
    void SetText(const String& text);
    void SetReadOnly(bool readOnly);

protected:
    // The platform's keys that paste (Ctrl+V, Shift+Insert, and the paste key of Sun's keyboards,
    // F18), and that delete a word (Ctrl+BackSpace, Ctrl+Delete).
    bool KeyDown(TKey key, TShiftState shift, bool repeat) override;
    // All the text is selected when the edit becomes the active control by any means but a click
    // (the form's first focus, Tab, Shift+Tab), as the platform's edits select it.
    void Entered(bool byMouse) override;
    void ColorsChanged() override;

private:
    friend struct vcl::Fronts;
    // The user pastes `text`: from the clipboard (a key, the edit's menu) or from X's selection
    // (the middle button). Returns whether the library pasted it; where it did not (a read-only
    // edit), the widget handles the paste as its own.
    bool PasteRequested(String text, bool fromSelection);
    // The middle button is let go over the edit: X's selection is pasted, where the window system
    // keeps one. Returns whether the library pasted it.
    bool MiddleButtonReleased();
    // The user asks for the edit's menu (the right button, the menu key) at a point of the screen.
    void ContextMenuRequested(int screenX, int screenY);
    // The user drops `text` at the character position `at`, dragged from elsewhere or, where
    // `fromItself`, moved within the edit. Returns whether the library took it; where it did not,
    // the widget handles the drop as its own.
    bool TextDropped(String text, int at, bool fromItself);
    // A one-line edit takes what comes before the first line break of text pasted or dropped into
    // it: returns true, with the text cut there, where it has one.
    static bool KeepFirstLine(String& text);
    // The text has changed to `text` with the caret at `cursor` by any other way in (assistive
    // technology, an input method). A one-line edit holds one line: returns true, with the text
    // and the caret mended, where a line break came in.
    static bool KeepOneLine(String& text, int& cursor);
    // Pastes the text of the clipboard or of X's selection; returns whether the library pasted it.
    bool PasteFrom(bool fromSelection);
    // Deletes the selection, else up to the next word's start or the word before; returns whether
    // the library deleted (a read-only edit deletes nothing).
    bool DeleteWord(bool forward);
};

// What a push button and a check box share: the space bar pushes them. Pressed, the control shows
// itself pushed; let go, it acts, once however long the key was held; losing the focus meanwhile
// lets it go without acting. Alt+Space is the window's menu, not the control's.
class TButtonControl : public TControl {
protected:
    using TControl::TControl;
    void FocusLost() override;
    bool KeyDown(TKey key, TShiftState shift, bool repeat) override;
    bool KeyUp(TKey key, TShiftState shift, bool endsPress) override;
    // What the control does when the space bar lets it go: the same as a click.
    virtual void Pushed() = 0;

private:
    void ShowPushed(bool pushed);
    bool pushed_ = false;
};

class TButton : public TButtonControl {
public:
    explicit TButton(TForm* owner);
    void SetCaption(const String& caption) { SetText(caption); }
    // The default button is clicked by Enter on any control of its form that does not take Enter
    // itself; a button with the focus takes Enter itself. A form has one default button at most:
    // the last one made so (see TForm::DefaultControl).
    bool Default() const;
    void SetDefault(bool isDefault);
    // Runs OnClick, as a click of the user does.
    void Click();

    TNotifyEvent OnClick;

protected:
    bool KeyDown(TKey key, TShiftState shift, bool repeat) override;
    void Pushed() override { Click(); }
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TForm* owner);
    void SetCaption(const String& caption) { SetText(caption); }
    bool Checked() const;
    // Raises OnClick when the state changes, as a click of the user does.
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

protected:
    void Pushed() override { SetChecked(!Checked()); }

private:
    friend struct vcl::Fronts;
    // The state has changed, whoever changed it.
    void StateChanged();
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

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TForm* owner);
    TStrings* Lines() { return &lines_; }
    // Read-only text can still be selected and copied, with the mouse or the keyboard.
    void SetReadOnly(bool readOnly);
    void SetScrollBars(TScrollStyle style);
    // Each line added is news to assistive technology, spoken wherever the focus is: the memo is a
    // log the user follows without looking.
    void SetAnnounceNewLines(bool announce) { announceNewLines_ = announce; }
    bool AnnounceNewLines() const { return announceNewLines_; }

protected:
    void ColorsChanged() override;
    // The memo takes Enter itself (a line break where it may be edited), as its widget does.
    bool KeyDown(TKey key, TShiftState shift, bool repeat) override
    {
        return key != VK_RETURN && TCustomEdit::KeyDown(key, shift, repeat);
    }

private:
    TStrings lines_{*this};
    bool announceNewLines_ = false;
};
