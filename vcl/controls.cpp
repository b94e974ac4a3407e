// The form and control classes of the class library: the fronts over the Qt peers.
#include "vcl/controls.h"

#include "vcl/forms.h"
#include "vcl/peers.h"

#include <algorithm>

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

String TControl::GetText() const
{
    return vcl::FromQString(peer_->Text());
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

TEdit::TEdit(TForm* owner) : TControl(owner, std::make_unique<vcl::EditPeer>(ClientArea(owner))) {}

bool TEdit::ReadOnly() const { return PeerOf<vcl::EditPeer>(*this).Edit()->isReadOnly(); }
void TEdit::SetReadOnly(bool readOnly) { PeerOf<vcl::EditPeer>(*this).Edit()->setReadOnly(readOnly); }

TButton::TButton(TForm* owner) : TControl(owner, std::make_unique<vcl::ButtonPeer>(ClientArea(owner), *this)) {}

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

bool TMemo::ReadOnly() const { return PeerOf<vcl::MemoPeer>(*this).Memo()->isReadOnly(); }
void TMemo::SetReadOnly(bool readOnly) { PeerOf<vcl::MemoPeer>(*this).Memo()->setReadOnly(readOnly); }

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

TForm::TForm() : TControl(nullptr, std::make_unique<vcl::FormPeer>(*this)) {}

TForm::~TForm()
{
    if (Application)
        Application->RemoveForm(this);
}

int TForm::ClientWidth() const { return Peer().Widget()->width(); }
int TForm::ClientHeight() const { return Peer().Widget()->height(); }
void TForm::SetClientSize(int width, int height) { Peer().Widget()->resize(width, height); }
void TForm::Show() { Peer().Widget()->show(); }
bool TForm::Visible() const { return Peer().Widget()->isVisible(); }
void TForm::Close() { Peer().Widget()->close(); }

void TForm::DoCreate()
{
    if (OnCreate)
        vcl::Dispatch([this] { OnCreate(this); });
}

void TForm::Closed()
{
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}
