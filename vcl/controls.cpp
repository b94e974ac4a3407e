// The control classes of the class library: their behaviour, realised through the peers.
#include "vcl/controls.h"

// Controls live on forms: the implementation uses the forms unit, as the imitated library's does.
#include "vcl/forms.h"
#include "vcl/peers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The relative luminance of a fixed colour (WCAG 2): its linear red, green and blue, weighted as the
// eye sees them.
double Luminance(TColor color)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color & 0xFF) + 0.7152 * linear((color >> 8) & 0xFF) + 0.0722 * linear((color >> 16) & 0xFF);
}

// A glyph's strokes are thinner than a pixel at the sizes controls show text in, so text never shows
// its colour whole: its strongest pixels are blends with the background (white on a highlight shows
// at most (252, 253, 254)). Selected text is given this much to spare, so that it reads as drawn.
constexpr double kDrawnTextMargin = 1.05;

} // namespace

double ContrastRatio(TColor a, TColor b)
{
    const double first = Luminance(a), second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

TColor ReadableBackground(TColor background, TColor text, double contrast)
{
    // Away from the text: toward black under light text, toward white under dark.
    const TColor goal = ContrastRatio(text, clBlack) >= ContrastRatio(text, clWhite) ? clBlack : clWhite;
    const auto mix = [&](int step, int shift) {
        const int from = (background >> shift) & 0xFF, to = (goal >> shift) & 0xFF;
        return (from + (to - from) * step / 64) << shift;
    };
    TColor mixed = background;
    for (int step = 1; step <= 64 && ContrastRatio(mixed, text) < contrast; ++step)
        mixed = mix(step, 0) | mix(step, 8) | mix(step, 16);
    return mixed;
}

String StripHotkey(const String& caption)
{
    String stripped;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const bool marked = caption[i] == u'&' && i + 1 < caption.size();
        // "(&O)", with a blank before it if any.
        if (marked && caption[i + 1] != u'&' && i > 0 && caption[i - 1] == u'(' && i + 2 < caption.size() &&
            caption[i + 2] == u')') {
            stripped.pop_back();
            if (!stripped.empty() && stripped.back() == u' ')
                stripped.pop_back();
            i += 2;
            continue;
        }
        if (marked)
            ++i;
        stripped += caption[i];
    }
    return stripped;
}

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
    // Nothing of the widget reaches this control from now on, nor of its children's widgets, which
    // are destroyed with their own controls, while this widget lives.
    peer_->FrontGone();
    DestroyComponents();
    if (TForm* form = ParentForm())
        form->ControlGone(*this);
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
    color_ = color;
    peer_->SetBackground(color);
    KeepTextReadable();
}

void TControl::ColorsChanged()
{
    KeepTextReadable();
}

void TControl::KeepSelectionReadable()
{
    const auto [background, text] = peer_->DesktopSelectionColors();
    // The desktop is asked whether the user wants high contrast only where the answer matters.
    if (ContrastRatio(background, text) >= kHighContrast * kDrawnTextMargin) {
        peer_->SetSelectionColor(clDefault);
        return;
    }
    const double least = Application && Application->HighContrastWanted() ? kHighContrast : kReadableContrast;
    const double contrast = least * kDrawnTextMargin;
    peer_->SetSelectionColor(ContrastRatio(background, text) >= contrast ? clDefault
                                                                         : ReadableBackground(background, text, contrast));
}

void TControl::KeepTextReadable()
{
    // The desktop's own colours are made to go together; a fixed background may clash with its text
    // in one scheme or another (the desktop's light text on yellow, in a dark scheme).
    if (!IsFixedColor(color_) || ContrastRatio(peer_->DesktopTextColor(), color_) >= kReadableContrast) {
        peer_->SetTextColor(clDefault);
        return;
    }
    peer_->SetTextColor(ContrastRatio(clBlack, color_) >= ContrastRatio(clWhite, color_) ? clBlack : clWhite);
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

bool TControl::KeyMessage(const vcl::TKeyMessage& message)
{
    TForm* form = ParentForm();
    if (!form)
        return false;
    using vcl::TStroke;
    const TStroke stroke = vcl::Fronts::KeyStrokes(*form).Classify(message);
    // A key with no code is the widget's, as is every key the control does not take (typing,
    // moving the caret, Tab).
    if (message.Key == 0)
        return false;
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

TLabel::TLabel(TForm* owner) : TControl(owner, std::make_unique<vcl::LabelPeer>(*this, vcl::PeerOf<vcl::FormPeer>(*owner))) {}

void TLabel::SetFocusControl(TControl* control)
{
    vcl::PeerOf<vcl::LabelPeer>(*this).SetBuddy(control ? &vcl::Fronts::Peer(*control) : nullptr);
}

namespace {

bool IsLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }
bool IsBlank(char16_t c) { return c == u' '; }
bool InWord(char16_t c) { return !IsBlank(c) && !IsLineEnd(c); }

// Where the line at the caret position `at` of `text` starts and ends, without its line break.
std::pair<int, int> LineAt(const String& text, int at)
{
    const auto lineStart = at > 0 ? text.find_last_of(u"\r\n", static_cast<std::size_t>(at - 1)) : String::npos;
    const int start = lineStart == String::npos ? 0 : static_cast<int>(lineStart) + 1;
    const auto lineEnd = text.find_first_of(u"\r\n", static_cast<std::size_t>(start));
    return {start, lineEnd == String::npos ? static_cast<int>(text.size()) : static_cast<int>(lineEnd)};
}

} // namespace

std::pair<int, int> TCustomEdit::WordAt(const String& text, int at)
{
    const int length = static_cast<int>(text.size());
    at = std::clamp(at, 0, length);
    const auto wordAt = [&](int i) { return i >= 0 && i < length && InWord(text[i]); };
    const auto blankAt = [&](int i) { return i >= 0 && i < length && IsBlank(text[i]); };
    // The character clicked on: the one after the caret's place, else the one before it (a click
    // on the right half of a word's last character), a word's first.
    int first = at;
    bool word = true;
    if (wordAt(at - 1) && !wordAt(at))
        first = at - 1;
    else if (!wordAt(at)) {
        word = false;
        if (!blankAt(at))
            first = at - 1;
        if (!blankAt(first))
            return {at, at};
    }
    const auto same = [&](int i) { return word ? wordAt(i) : blankAt(i); };
    int start = first, end = first;
    while (same(start - 1))
        --start;
    while (same(end))
        ++end;
    return {start, end};
}

int TCustomEdit::NextWordStart(const String& text, int at)
{
    const int length = static_cast<int>(text.size());
    if (at >= length)
        return length;
    if (IsLineEnd(text[at]))
        return at + (text[at] == u'\r' && at + 1 < length && text[at + 1] == u'\n' ? 2 : 1);
    while (at < length && InWord(text[at]))
        ++at;
    while (at < length && IsBlank(text[at]))
        ++at;
    return at;
}

int TCustomEdit::PreviousWordStart(const String& text, int at)
{
    at = std::min(at, static_cast<int>(text.size()));
    if (at <= 0)
        return 0;
    if (IsLineEnd(text[at - 1]))
        return at - (text[at - 1] == u'\n' && at >= 2 && text[at - 2] == u'\r' ? 2 : 1);
    while (at > 0 && IsBlank(text[at - 1]))
        --at;
    while (at > 0 && InWord(text[at - 1]))
        --at;
    return at;
}

bool TCustomEdit::KeyDown(TKey key, TShiftState shift, bool repeat)
{
    if ((key != VK_LEFT && key != VK_RIGHT) || !(shift & ssCtrl) || (shift & ssAlt))
        return TControl::KeyDown(key, shift, repeat);
    vcl::CustomEditPeer& peer = vcl::PeerOf<vcl::CustomEditPeer>(*this);
    const String text = peer.Text();
    const int caret = peer.CaretPosition();
    const int to = key == VK_RIGHT ? NextWordStart(text, caret) : PreviousWordStart(text, caret);
    Select((shift & ssShift) ? peer.SelectionAnchor() : to, to);
    return true;
}

bool TCustomEdit::MouseDown(int at, unsigned long time, int x, int y)
{
    const std::optional<TClick> last = std::exchange(doubleClick_, std::nullopt);
    drag_ = TDrag::None;
    vcl::ApplicationPeer* application = Application ? vcl::Fronts::Peer(*Application) : nullptr;
    const bool third = last && application && time - last->Time < application->DoubleClickTime() &&
                       std::abs(x - last->X) + std::abs(y - last->Y) < application->DragDistance();
    if (!third)
        return false;
    // The line clicked on, without its line break.
    dragFrom_ = LineAt(vcl::PeerOf<vcl::CustomEditPeer>(*this).Text(), at);
    Select(dragFrom_.first, dragFrom_.second);
    drag_ = TDrag::Line;
    return true;
}

bool TCustomEdit::DoubleClicked(int at, unsigned long time, int x, int y)
{
    dragFrom_ = WordAt(vcl::PeerOf<vcl::CustomEditPeer>(*this).Text(), at);
    Select(dragFrom_.first, dragFrom_.second);
    drag_ = TDrag::Words;
    doubleClick_ = TClick{time, x, y};
    return true;
}

bool TCustomEdit::MouseMoved(int at)
{
    if (drag_ == TDrag::None)
        return false;
    // From the word double clicked (the line triple clicked) to the one the pointer is over,
    // whichever way.
    const String text = vcl::PeerOf<vcl::CustomEditPeer>(*this).Text();
    const auto [start, end] = drag_ == TDrag::Words ? WordAt(text, at) : LineAt(text, at);
    if (start < dragFrom_.first)
        Select(dragFrom_.second, start);
    else
        Select(dragFrom_.first, std::max(end, dragFrom_.second));
    return true;
}

bool TCustomEdit::MouseUp()
{
    if (std::exchange(drag_, TDrag::None) == TDrag::None)
        return false;
    // What the mouse selected is X's selection too, as the widget makes it of its own. The release
    // ends a press the widget never saw: the widget would end what its own last press began (a
    // press on selected text, which may start dragging it, ends with the selection cleared).
    vcl::PeerOf<vcl::CustomEditPeer>(*this).ShareSelection();
    return true;
}

void TCustomEdit::Select(int anchor, int caret)
{
    vcl::PeerOf<vcl::CustomEditPeer>(*this).SetSelection(anchor, caret);
}

TEdit::TEdit(TForm* owner) : TCustomEdit(owner, std::make_unique<vcl::EditPeer>(*this, vcl::PeerOf<vcl::FormPeer>(*owner))) {}

void TEdit::SetText(const String& text)
{
    vcl::EditPeer& peer = vcl::PeerOf<vcl::EditPeer>(*this);
    peer.SetText(text);
    // The platform's edit shows text that the program sets from its start; Qt's shows its end.
    peer.SetCursorPosition(0);
}

void TEdit::SetReadOnly(bool readOnly)
{
    vcl::PeerOf<vcl::EditPeer>(*this).SetReadOnly(readOnly);
}

void TEdit::ColorsChanged()
{
    TControl::ColorsChanged();
    KeepSelectionReadable();
}

void TEdit::Entered(bool byMouse)
{
    // A click puts the caret where it was clicked.
    if (!byMouse)
        vcl::PeerOf<vcl::EditPeer>(*this).SelectAll();
}

bool TEdit::PasteRequested(String text, bool fromSelection)
{
    vcl::EditPeer& peer = vcl::PeerOf<vcl::EditPeer>(*this);
    // A read-only edit takes no paste; any other takes the paste's first line, as one step of the undo.
    if (peer.ReadOnly())
        return false;
    KeepFirstLine(text);
    // As the widget pastes X's selection: the edit's own selection goes, the text comes in at the caret.
    if (fromSelection)
        peer.Deselect();
    // What fits in place of the selection goes in, as on the platform: Qt's edit cuts an insert at
    // its limit itself.
    peer.InsertAsOneStep(text);
    return true;
}

bool TEdit::KeyDown(TKey key, TShiftState shift, bool repeat)
{
    if ((key == VK_BACK || key == VK_DELETE) && shift == ssCtrl)
        return DeleteWord(key == VK_DELETE);
    const bool paste = (key == 'V' && shift == ssCtrl) || (key == VK_INSERT && shift == ssShift) ||
                       (key == VK_F18 && shift == 0);
    if (!paste)
        return TCustomEdit::KeyDown(key, shift, repeat);
    // Held, the key pastes again with each repeat, as the widget's own paste does.
    return PasteFrom(false);
}

bool TEdit::DeleteWord(bool forward)
{
    // Ctrl+BackSpace and Ctrl+Delete delete what Ctrl+Left and Ctrl+Right pass over, or the
    // selection where there is one; Qt's own would delete its words, which end at every dot.
    vcl::EditPeer& peer = vcl::PeerOf<vcl::EditPeer>(*this);
    if (peer.ReadOnly())
        return false;
    const int caret = peer.CaretPosition();
    if (peer.SelectionAnchor() == caret) {
        const String text = peer.Text();
        peer.SetSelection(caret, forward ? NextWordStart(text, caret) : PreviousWordStart(text, caret));
    }
    peer.InsertAsOneStep(String());
    return true;
}

bool TEdit::PasteFrom(bool fromSelection)
{
    return PasteRequested(vcl::PeerOf<vcl::EditPeer>(*this).ClipboardText(fromSelection), fromSelection);
}

bool TEdit::MiddleButtonReleased()
{
    return vcl::PeerOf<vcl::EditPeer>(*this).HasSelectionClipboard() && PasteFrom(true);
}

void TEdit::ContextMenuRequested(int screenX, int screenY)
{
    // The widget's own menu, in the platform's words (Qt's translations), its Paste through the
    // library; where the library does not paste, the widget does.
    vcl::PeerOf<vcl::EditPeer>(*this).ShowMenu(screenX, screenY, [this] { return PasteFrom(false); });
}

bool TEdit::TextDropped(String text, int at, bool fromItself)
{
    vcl::EditPeer& peer = vcl::PeerOf<vcl::EditPeer>(*this);
    // Text moved within the edit is the widget's own move.
    if (fromItself || peer.ReadOnly())
        return false;
    // Dropped text goes in where it was dropped, as one step of the undo (the widget's own drop
    // joins it to the typing before it), and ends up selected, as the widget leaves a drop.
    KeepFirstLine(text);
    peer.Deselect();
    peer.SetCursorPosition(at);
    peer.InsertAsOneStep(text);
    peer.Select(at, static_cast<int>(text.size()));
    return true;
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
    const auto lineBreak = text.find_first_of(u"\r\n");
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
    if (KeepFirstLine(text))
        cursor = std::min(cursor, static_cast<int>(text.size()));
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
    vcl::PeerOf<vcl::ButtonControlPeer>(*this).SetDown(pushed);
}

TButton::TButton(TForm* owner) : TButtonControl(owner, std::make_unique<vcl::ButtonPeer>(*this, vcl::PeerOf<vcl::FormPeer>(*owner))) {}

bool TButton::Default() const
{
    return ParentForm()->DefaultControl() == this;
}

void TButton::SetDefault(bool isDefault)
{
    TForm* form = ParentForm();
    if (isDefault)
        form->SetDefaultControl(this);
    else if (Default())
        form->SetDefaultControl(nullptr);
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

bool TButton::KeyDown(TKey key, TShiftState shift, bool repeat)
{
    // A button with the focus takes Enter itself: once for each press, however long it is held.
    // With a modifier Enter does nothing on it, where Qt's button would be clicked.
    if (key != VK_RETURN)
        return TButtonControl::KeyDown(key, shift, repeat);
    if (!repeat && shift == 0)
        Click();
    return true;
}

TCheckBox::TCheckBox(TForm* owner)
    : TButtonControl(owner, std::make_unique<vcl::CheckBoxPeer>(*this, vcl::PeerOf<vcl::FormPeer>(*owner)))
{
}

bool TCheckBox::Checked() const
{
    return vcl::PeerOf<vcl::CheckBoxPeer>(*this).Checked();
}

void TCheckBox::SetChecked(bool checked)
{
    // The peer reports the change, if any, through StateChanged.
    vcl::PeerOf<vcl::CheckBoxPeer>(*this).SetChecked(checked);
}

void TCheckBox::StateChanged()
{
    // The library raises a check box's OnClick on every change of state, whether the user clicked
    // it, pressed the space bar or the program set it.
    if (OnClick)
        OnClick(this);
}

TMemo::TMemo(TForm* owner) : TCustomEdit(owner, std::make_unique<vcl::MemoPeer>(*this, vcl::PeerOf<vcl::FormPeer>(*owner)))
{
    vcl::MemoPeer& peer = vcl::PeerOf<vcl::MemoPeer>(*this);
    // Tab moves on to the next control: the library's memo takes no tab characters.
    peer.SetTabChangesFocus(true);
    // The memo has no undo: Qt would otherwise keep every line added since the last clear a
    // second time, as an undo step.
    peer.DisableUndo();
}

void TMemo::ColorsChanged()
{
    TControl::ColorsChanged();
    KeepSelectionReadable();
}

void TMemo::SetReadOnly(bool readOnly)
{
    vcl::MemoPeer& peer = vcl::PeerOf<vcl::MemoPeer>(*this);
    peer.SetReadOnly(readOnly);
    peer.SetKeyboardSelectable(true);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    vcl::PeerOf<vcl::MemoPeer>(*this).SetVerticalScrollBar(style == TScrollStyle::ssVertical);
}

// Lines are only ever added whole, each followed by a line break, so the text always ends with an
// empty paragraph: an empty memo is that paragraph alone.
int TStrings::Count() const
{
    return vcl::PeerOf<vcl::MemoPeer>(memo_).ParagraphCount() - 1;
}

String TStrings::Strings(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(u"List index out of bounds (" + IntToStr(index) + u")");
    return vcl::PeerOf<vcl::MemoPeer>(memo_).Paragraph(index);
}

void TStrings::Add(const String& line)
{
    vcl::MemoPeer& peer = vcl::PeerOf<vcl::MemoPeer>(memo_);
    peer.Append(line + u'\n');
    // As the platform's memo adds a line: the caret after it, nothing selected. (Qt's would move
    // a selection's end that was at the end of the text along with it: a selection of everything
    // would grow with every line.) The newest line is the one in view.
    peer.PutCaretAtEnd();
    peer.ScrollToEnd();
    if (memo_.AnnounceNewLines())
        peer.Announce(line);
}

void TStrings::Clear()
{
    vcl::PeerOf<vcl::MemoPeer>(memo_).Clear();
}
