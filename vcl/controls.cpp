// The form and control classes of the class library: their behaviour, realised through the peers.
#include "vcl/controls.h"

#include "vcl/forms.h"
#include "vcl/peers.h"

#include <algorithm>
#include <cstdlib>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents()
{
    // Each component removes itself from the list as it is destroyed.
    while (!components_.empty())
        delete components_.back();
}

TControl::TControl(TComponent* owner, std::unique_ptr<vcl::ControlPeer> peer)
    : TComponent(owner), peer_(std::move(peer))
{
}

TControl::~TControl()
{
    // The owned controls' widgets are children of this control's widget: destroy them while it lives.
    DestroyComponents();
    if (TForm* form = ParentForm(); form && form->ActiveControl() == this)
        form->activeControl_ = nullptr;
}

String TControl::Name() const
{
    return peer_->Name();
}

void TControl::SetName(const String& name)
{
    // Forms are named among the application's forms, controls among their owner's controls.
    const auto taken = [&](const auto& siblings) {
        return std::any_of(siblings.begin(), siblings.end(), [&](TComponent* sibling) {
            const auto* control = dynamic_cast<const TControl*>(sibling);
            return control && control != this && control->Name() == name;
        });
    };
    if (!name.empty() && (Owner() ? taken(Owner()->Components()) : Application && taken(Application->Forms())))
        throw EComponentError(u"A component named " + name + u" already exists");
    peer_->SetName(name);
}

TRect TControl::Bounds() const
{
    return peer_->Bounds();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    peer_->SetBounds({left, top, width, height});
}

void TControl::SetColor(TColor color)
{
    peer_->SetBackground(color);
}

void TControl::SetAccessibleName(const String& name)
{
    peer_->SetAccessibleName(name);
}

TForm* TControl::ParentForm() const
{
    return dynamic_cast<TForm*>(Owner());
}

String TControl::GetText() const
{
    return peer_->Text();
}

void TControl::SetText(const String& text)
{
    peer_->SetText(text);
}

void TControl::FocusReceived(bool byMouse)
{
    if (TForm* form = ParentForm())
        form->ControlFocused(*this, byMouse);
}

bool TControl::KeyMessage(const TKeyMessage& message)
{
    TForm* form = ParentForm();
    if (!form)
        return false;
    using TStroke = TKeyStrokes::TStroke;
    const TStroke stroke = form->KeyStrokes().Classify(message);
    if (message.Pressed)
        return KeyDown(message.Key, message.Shift, stroke == TStroke::Repeat);
    return KeyUp(message.Key, message.Shift, stroke == TStroke::Release);
}

bool TControl::KeyDown(TKey key, TShiftState shift, bool repeat)
{
    // Enter with no modifier is a dialog key: the form's, once for each press however long it is
    // held. With a modifier it is the widget's.
    if (key != VK_RETURN || shift != 0)
        return false;
    if (!repeat)
        ParentForm()->DialogReturn();
    return true;
}

TKeyStrokes::TKeyState& TKeyStrokes::StateOf(TKey key)
{
    for (auto& [held, state] : keys_)
        if (held == key)
            return state;
    return keys_.emplace_back(key, TKeyState{}).second;
}

TKeyStrokes::TStroke TKeyStrokes::Classify(const TKeyMessage& message)
{
    TKeyState& key = StateOf(message.Key);
    // A time stamp of 0 is none: it pairs with nothing.
    const bool stamped = message.Time != 0;
    if (message.Pressed) {
        // X sends a repeat's release first, then its press with the same time stamp.
        const bool pairedWithRelease = message.RepeatFlag || (stamped && message.Time == key.lastRelease);
        const bool repeat = pairedWithRelease || key.down;
        // A repeat that came without its release first may have it still to come, with its time
        // stamp; not where repeats come as presses alone, the key's release then ends the press
        // however close it follows the last repeat.
        key.awaitsRelease = repeat && !pairedWithRelease && !key.lastWasRepeat;
        key.lastWasRepeat = repeat;
        key.pressedByUser = key.pressedByUser || !repeat;
        key.down = true;
        key.lastPress = message.Time;
        return repeat ? TStroke::Repeat : TStroke::Press;
    }
    const bool partOfRepeat = message.RepeatFlag || (key.awaitsRelease && stamped && message.Time == key.lastPress);
    key.awaitsRelease = false;
    key.lastWasRepeat = false;
    key.lastRelease = message.Time;
    if (partOfRepeat)
        return TStroke::Unpaired;
    // Unflagged, a repeat's release looks like the user letting go: it ends the press, and the
    // repeats that follow, each paired by its time stamp, start nothing new.
    const bool endsPress = key.pressedByUser;
    key.down = false;
    key.pressedByUser = false;
    return endsPress ? TStroke::Release : TStroke::Unpaired;
}

namespace {

template <class Peer>
Peer& PeerOf(const TControl& control)
{
    return static_cast<Peer&>(control.Peer());
}

} // namespace

TLabel::TLabel(TForm* owner) : TControl(owner, std::make_unique<vcl::LabelPeer>(*this, owner->Peer())) {}

void TLabel::SetFocusControl(TControl* control)
{
    PeerOf<vcl::LabelPeer>(*this).SetBuddy(control ? &control->Peer() : nullptr);
}

TEdit::TEdit(TForm* owner) : TControl(owner, std::make_unique<vcl::EditPeer>(*this, owner->Peer())) {}

void TEdit::SetText(const String& text)
{
    vcl::EditPeer& peer = PeerOf<vcl::EditPeer>(*this);
    peer.SetText(text);
    // The platform's edit shows text that the program sets from its start; Qt's shows its end.
    peer.SetCursorPosition(0);
}

void TEdit::SetReadOnly(bool readOnly)
{
    PeerOf<vcl::EditPeer>(*this).SetReadOnly(readOnly);
}

void TEdit::Entered(bool byMouse)
{
    // A click puts the caret where it was clicked.
    if (autoSelect_ && !byMouse)
        PeerOf<vcl::EditPeer>(*this).SelectAll();
}

bool TEdit::KeepFirstLine(String& text)
{
    const auto lineBreak = text.find_first_of(u"\r\n");
    if (lineBreak == String::npos)
        return false;
    text.erase(lineBreak);
    return true;
}

bool TEdit::KeepOneLine(String& text, int& cursor)
{
    auto lineBreak = text.find_first_of(u"\r\n");
    if (lineBreak == String::npos)
        return false;
    // Inserted text (a paste, a drop) ends at the caret: it keeps what comes before its first line
    // break, and the text after it stays.
    const auto caret = static_cast<std::size_t>(cursor);
    if (lineBreak < caret) {
        text.erase(lineBreak, caret - lineBreak);
        cursor = static_cast<int>(lineBreak);
    }
    // Any break left ends the line.
    if (lineBreak = text.find_first_of(u"\r\n"); lineBreak != String::npos) {
        text.erase(lineBreak);
        cursor = std::min(cursor, static_cast<int>(lineBreak));
    }
    return true;
}

bool TButtonControl::KeyDown(TKey key, TShiftState shift, bool repeat)
{
    if (key != VK_SPACE)
        return TControl::KeyDown(key, shift, repeat);
    if (shift & ssAlt)
        return false;
    if (!repeat)
        ShowPushed(true);
    return true;
}

bool TButtonControl::KeyUp(TKey key, TShiftState shift, bool endsPress)
{
    if (key != VK_SPACE)
        return TControl::KeyUp(key, shift, endsPress);
    if (pushed_ && endsPress) {
        ShowPushed(false);
        Pushed();
    }
    return true;
}

void TButtonControl::FocusLost()
{
    ShowPushed(false);
}

void TButtonControl::ShowPushed(bool pushed)
{
    pushed_ = pushed;
    PeerOf<vcl::ButtonControlPeer>(*this).SetDown(pushed);
}

TButton::TButton(TForm* owner) : TButtonControl(owner, std::make_unique<vcl::ButtonPeer>(*this, owner->Peer())) {}

void TButton::SetDefault(bool isDefault)
{
    default_ = isDefault;
    if (TForm* form = ParentForm())
        form->UpdateDefaultButton();
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

bool TButton::KeyDown(TKey key, TShiftState shift, bool repeat)
{
    // A button with the focus takes Enter itself: once for each press, however long it is held.
    if (key != VK_RETURN || shift != 0)
        return TButtonControl::KeyDown(key, shift, repeat);
    if (!repeat)
        Click();
    return true;
}

TCheckBox::TCheckBox(TForm* owner)
    : TButtonControl(owner, std::make_unique<vcl::CheckBoxPeer>(*this, owner->Peer()))
{
}

bool TCheckBox::Checked() const
{
    return PeerOf<vcl::CheckBoxPeer>(*this).Checked();
}

void TCheckBox::SetChecked(bool checked)
{
    // The peer reports the change, if any, through StateChanged.
    PeerOf<vcl::CheckBoxPeer>(*this).SetChecked(checked);
}

void TCheckBox::StateChanged()
{
    // The library raises a check box's OnClick on every change of state, whether the user clicked
    // it, pressed the space bar or the program set it.
    if (OnClick)
        OnClick(this);
}

TMemo::TMemo(TForm* owner) : TControl(owner, std::make_unique<vcl::MemoPeer>(*this, owner->Peer()))
{
    vcl::MemoPeer& peer = PeerOf<vcl::MemoPeer>(*this);
    // Tab moves on to the next control: the library's memo takes no tab characters.
    peer.SetTabChangesFocus(true);
    // The memo has no undo: Qt would otherwise keep every line added since the last clear a
    // second time, as an undo step.
    peer.DisableUndo();
}

void TMemo::SetReadOnly(bool readOnly)
{
    vcl::MemoPeer& peer = PeerOf<vcl::MemoPeer>(*this);
    peer.SetReadOnly(readOnly);
    peer.SetKeyboardSelectable(true);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    PeerOf<vcl::MemoPeer>(*this).SetVerticalScrollBar(style == TScrollStyle::ssVertical);
}

// Lines are only ever added whole, each followed by a line break, so the text always ends with an
// empty paragraph: an empty memo is that paragraph alone.
int TStrings::Count() const
{
    return PeerOf<vcl::MemoPeer>(memo_).ParagraphCount() - 1;
}

String TStrings::Strings(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(u"List index out of bounds (" + IntToStr(index) + u")");
    return PeerOf<vcl::MemoPeer>(memo_).Paragraph(index);
}

void TStrings::Add(const String& line)
{
    vcl::MemoPeer& peer = PeerOf<vcl::MemoPeer>(memo_);
    peer.Append(line + u'\n');
    // The newest line is the one in view.
    peer.ScrollToEnd();
}

void TStrings::Clear()
{
    PeerOf<vcl::MemoPeer>(memo_).Clear();
}

void TFont::SetName(const String& name)
{
    form_.Peer().SetFontFamily(name);
}

int TFont::Height() const
{
    return -form_.Peer().FontPixelSize();
}

void TFont::SetHeight(int height)
{
    form_.Peer().SetFontPixelSize(std::abs(height));
}

TForm::TForm() : TControl(nullptr, std::make_unique<vcl::FormPeer>(*this)) {}

TForm::~TForm()
{
    if (Application)
        Application->RemoveForm(this);
}

vcl::FormPeer& TForm::Peer() const
{
    return PeerOf<vcl::FormPeer>(*this);
}

void TForm::SetClientSize(int width, int height)
{
    // A dialog frame cannot be resized: its size is fixed at the client size.
    Peer().SetClientSize(width, height, borderStyle_ == TFormBorderStyle::bsDialog);
}

void TForm::SetPosition(int left, int top)
{
    Peer().SetPosition(left, top);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    ApplyFrame();
}

void TForm::SetBorderIcons(unsigned icons)
{
    borderIcons_ = icons;
    ApplyFrame();
}

void TForm::ApplyFrame()
{
    // A dialog frame is not resizable and shows neither a minimise nor a maximise button.
    const bool dialog = borderStyle_ == TFormBorderStyle::bsDialog;
    Peer().SetFrame({.Resizable = !dialog,
                     .CloseBox = (borderIcons_ & biSystemMenu) != 0,
                     .MinimizeBox = (borderIcons_ & biMinimize) && !dialog,
                     .MaximizeBox = (borderIcons_ & biMaximize) && !dialog});
    SetClientSize(ClientWidth(), ClientHeight());
}

void TForm::Show()
{
    // The task bar names the window by the application's title.
    if (Application)
        Peer().SetIconText(Application->Title());
    Peer().Show();
}

void TForm::Close()
{
    Peer().Close();
}

void TForm::ControlFocused(TControl& control, bool byMouse)
{
    // Focus that comes back to the active control (the window was activated again, a menu or a box
    // closed) changes nothing.
    if (activeControl_ == &control)
        return;
    activeControl_ = &control;
    UpdateDefaultButton();
    control.Entered(byMouse);
}

void TForm::Deactivated()
{
    keyStrokes_.Clear();
}

void TForm::DialogReturn()
{
    for (TComponent* component : Components()) {
        auto* button = dynamic_cast<TButton*>(component);
        if (button && button->Default()) {
            button->Click();
            return;
        }
    }
}

void TForm::UpdateDefaultButton()
{
    // The button with the focus shows itself as the one Enter clicks; with the focus elsewhere,
    // the default button does.
    auto* focused = dynamic_cast<TButton*>(activeControl_);
    for (TComponent* component : Components()) {
        if (auto* button = dynamic_cast<TButton*>(component))
            PeerOf<vcl::ButtonPeer>(*button).ShowAsDefault(focused ? button == focused : button->Default());
    }
}

void TForm::CompleteCreation()
{
    ScaleToScreen();
    LinkTabOrder();
    if (OnCreate)
        vcl::Dispatch([this] { OnCreate(this); });
}

void TForm::ScaleToScreen()
{
    const int screen = Screen->PixelsPerInch();
    const int designed = Font()->Height();
    // Only a font given in pixels (a negative height) sets the form's scale.
    if (screen == pixelsPerInch_ || designed >= 0)
        return;
    const int height = MulDiv(designed, screen, pixelsPerInch_);
    Font()->SetHeight(height);
    const auto scale = [&](int value) { return MulDiv(value, height, designed); };
    for (TComponent* component : Components()) {
        if (auto* control = dynamic_cast<TControl*>(component))
            control->SetBounds(scale(control->Left()), scale(control->Top()), scale(control->Width()),
                               scale(control->Height()));
    }
    SetClientSize(scale(ClientWidth()), scale(ClientHeight()));
    pixelsPerInch_ = screen;
}

void TForm::LinkTabOrder()
{
    std::vector<TControl*> chain;
    for (TComponent* component : Components()) {
        auto* control = dynamic_cast<TControl*>(component);
        if (control && control->TabOrder() >= 0)
            chain.push_back(control);
    }
    std::stable_sort(chain.begin(), chain.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    for (std::size_t i = 1; i < chain.size(); ++i)
        chain[i - 1]->Peer().SetTabSuccessor(chain[i]->Peer());
}

void TForm::Closed()
{
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}
