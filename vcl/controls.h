// The form and control classes of the class library: Delphi names and semantics over private Qt peers.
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

namespace vcl {
class ControlPeer; // the private Qt adapter behind each control
class FormWidget;
} // namespace vcl

// Owns the components created with it as owner and destroys them with itself, last created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent* Owner() const { return owner_; }

protected:
    void DestroyComponents();

private:
    TComponent* owner_;
    // Owning: each component deletes the ones it owns, and a component leaves its owner's list
    // when it is destroyed.
    std::vector<TComponent*> components_;
};

class TForm;

// A visible control. Positions and sizes are in pixels relative to the parent's client area.
class TControl : public TComponent {
public:
    ~TControl() override;

    String Name() const;
    void SetName(const String& name);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    vcl::ControlPeer& Peer() const { return *peer_; }

protected:
    // Takes the peer that realises this control, placed on the parent form's client area.
    TControl(TComponent* owner, std::unique_ptr<vcl::ControlPeer> peer);
    String GetText() const;
    void SetText(const String& text);

private:
    std::unique_ptr<vcl::ControlPeer> peer_;
};

class TLabel : public TControl {
public:
    explicit TLabel(TForm* owner);
    String Caption() const { return GetText(); }
    void SetCaption(const String& caption) { SetText(caption); }
};

class TEdit : public TControl {
public:
    explicit TEdit(TForm* owner);
    String Text() const { return GetText(); }
    void SetText(const String& text) { TControl::SetText(text); }
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
};

class TButton : public TControl {
public:
    explicit TButton(TForm* owner);
    String Caption() const { return GetText(); }
    void SetCaption(const String& caption) { SetText(caption); }
    // Runs OnClick as a click of the user does.
    void Click();

    TNotifyEvent OnClick;
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TForm* owner);
    String Caption() const { return GetText(); }
    void SetCaption(const String& caption) { SetText(caption); }
    bool Checked() const;
    // Raises OnClick when the state changes, as a click of the user does.
    void SetChecked(bool checked);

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
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    void SetScrollBars(TScrollStyle style);

private:
    TStrings lines_{*this};
};

// The form: a top-level window whose client area holds the controls owned by it.
class TForm : public TControl {
public:
    TForm();
    ~TForm() override;

    String Caption() const { return GetText(); }
    void SetCaption(const String& caption) { SetText(caption); }
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    void Show();
    bool Visible() const;
    // Closes the window; closing the application's main form ends the application.
    void Close();

    TNotifyEvent OnCreate;

private:
    friend class TApplication;
    friend class vcl::FormWidget;
    // Runs OnCreate once the form and its controls exist.
    void DoCreate();
    // The window has closed: closing the main form ends the application.
    void Closed();
};
