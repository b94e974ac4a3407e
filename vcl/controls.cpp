// The form and control classes of the class library: the fronts over the Qt peers.
#include "vcl/controls.h"

#include "vcl/forms.h"
#include "vcl/peers.h"

#include <QFont>
#include <QPalette>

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
}

String TControl::Name() const
{
    return vcl::FromQString(peer_->Widget()->objectName());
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
    peer_->Widget()->setObjectName(vcl::ToQString(name));
}

int TControl::Left() const { return peer_->Widget()->x(); }
int TControl::Top() const { return peer_->Widget()->y(); }
int TControl::Width() const { return peer_->Widget()->width(); }
int TControl::Height() const { return peer_->Widget()->height(); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    peer_->Widget()->setGeometry(left, top, width, height);
}

void TControl::SetColor(TColor color)
{
    QWidget* widget = peer_->Widget();
    QPalette palette = widget->palette();
    const QColor background = color == TColor::clYellow ? QColor(Qt::yellow) : palette.color(QPalette::Button);
    palette.setColor(widget->backgroundRole(), background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void TControl::SetAccessibleName(const String& name)
{
    peer_->Widget()->setAccessibleName(vcl::ToQString(name));
}

void TControl::GetTextBuf(String& buffer) const
{
    const QString text = peer_->Text();
    buffer.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

String TControl::GetText() const
{
    String text;
    GetTextBuf(text);
    return text;
}

void TControl::SetText(const String& text)
{
    peer_->SetText(vcl::ToQString(text));
}

namespace {

QWidget* ClientArea(TForm* form)
{
    return form->Peer().Widget();
}

template <class Peer>
Peer& PeerOf(const TControl& control)
{
    return static_cast<Peer&>(control.Peer());
}

} // namespace

TLabel::TLabel(TForm* owner) : TControl(owner, std::make_unique<vcl::LabelPeer>(ClientArea(owner))) {}

void TLabel::SetFocusControl(TControl* control)
{
    PeerOf<vcl::LabelPeer>(*this).Label()->setBuddy(control ? control->Peer().Widget() : nullptr);
}

TEdit::TEdit(TForm* owner) : TControl(owner, std::make_unique<vcl::EditPeer>(ClientArea(owner))) {}

void TEdit::SetReadOnly(bool readOnly) { PeerOf<vcl::EditPeer>(*this).Edit()->setReadOnly(readOnly); }

TButton::TButton(TForm* owner) : TControl(owner, std::make_unique<vcl::ButtonPeer>(ClientArea(owner), *this)) {}

void TButton::SetDefault(bool isDefault) { PeerOf<vcl::ButtonPeer>(*this).Button()->setDefault(isDefault); }

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

TCheckBox::TCheckBox(TForm* owner)
    : TControl(owner, std::make_unique<vcl::CheckBoxPeer>(ClientArea(owner), *this))
{
}

bool TCheckBox::Checked() const { return PeerOf<vcl::CheckBoxPeer>(*this).CheckBox()->isChecked(); }
void TCheckBox::SetChecked(bool checked) { PeerOf<vcl::CheckBoxPeer>(*this).CheckBox()->setChecked(checked); }

TMemo::TMemo(TForm* owner) : TControl(owner, std::make_unique<vcl::MemoPeer>(ClientArea(owner))) {}

void TMemo::SetReadOnly(bool readOnly)
{
    QPlainTextEdit* memo = PeerOf<vcl::MemoPeer>(*this).Memo();
    memo->setReadOnly(readOnly);
    // Qt lets read-only text be selected with the mouse only; the library's memo also takes the
    // keyboard (select all, copy).
    if (readOnly)
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    PeerOf<vcl::MemoPeer>(*this).Memo()->setVerticalScrollBarPolicy(
        style == TScrollStyle::ssVertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int TStrings::Count() const { return PeerOf<vcl::MemoPeer>(memo_).LineCount(); }

String TStrings::Strings(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(u"List index out of bounds (" + IntToStr(index) + u")");
    return vcl::FromQString(PeerOf<vcl::MemoPeer>(memo_).Line(index));
}

void TStrings::Add(const String& line) { PeerOf<vcl::MemoPeer>(memo_).AddLine(vcl::ToQString(line)); }
void TStrings::Clear() { PeerOf<vcl::MemoPeer>(memo_).Memo()->clear(); }

void TFont::SetName(const String& name)
{
    QFont font = form_.Peer().Widget()->font();
    font.setFamily(vcl::ToQString(name));
    form_.Peer().Widget()->setFont(font);
}

int TFont::Height() const { return -form_.Peer().Widget()->font().pixelSize(); }

void TFont::SetHeight(int height)
{
    QFont font = form_.Peer().Widget()->font();
    font.setPixelSize(std::abs(height));
    form_.Peer().Widget()->setFont(font);
}

TForm::TForm() : TControl(nullptr, std::make_unique<vcl::FormPeer>(*this)) {}

TForm::~TForm()
{
    if (Application)
        Application->RemoveForm(this);
}

int TForm::ClientWidth() const { return Peer().Widget()->width(); }
int TForm::ClientHeight() const { return Peer().Widget()->height(); }
void TForm::SetClientSize(int width, int height)
{
    if (borderStyle_ == TFormBorderStyle::bsDialog)
        Peer().Widget()->setFixedSize(width, height);
    else
        Peer().Widget()->resize(width, height);
}

void TForm::SetPosition(int left, int top) { Peer().Widget()->move(left, top); }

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
    QWidget* window = Peer().Widget();
    const bool dialog = borderStyle_ == TFormBorderStyle::bsDialog;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((borderIcons_ & biMinimize) && !dialog)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((borderIcons_ & biMaximize) && !dialog)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
    // A dialog frame cannot be resized: its size is fixed at the client size.
    if (dialog) {
        window->setFixedSize(window->size());
    } else {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}
void TForm::Show() { Peer().Widget()->show(); }
void TForm::Close() { Peer().Widget()->close(); }

void TForm::AfterConstruction()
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
        QWidget::setTabOrder(chain[i - 1]->Peer().Widget(), chain[i]->Peer().Widget());
}

void TForm::Closed()
{
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}
