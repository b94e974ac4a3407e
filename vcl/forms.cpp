// The forms of the class library and their font: their behaviour, realised through the form's peer.
#include "vcl/forms.h"

#include "vcl/peers.h"
#include "vcl/plumbing.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The form's window.
vcl::FormPeer& WindowOf(const TForm& form)
{
    return vcl::PeerOf<vcl::FormPeer>(form);
}

} // namespace

void TFont::SetName(const String& name)
{
    name_ = name;
    Realize();
}

void TFont::SetHeight(int height)
{
    height_ = height;
    Realize();
}

void TFont::Apply()
{
    applied_ = true;
    Realize();
}

void TFont::Realize()
{
    // Face and size together: the peer keeps no part of the font of its own.
    if (applied_)
        WindowOf(form_).SetFont(name_.empty() || !Application ? name_ : Application->InstalledFace(name_), std::abs(height_));
}

TForm::TForm()
    : TControl(nullptr, std::make_unique<vcl::FormPeer>(*this)), keyStrokes_(std::make_unique<vcl::TKeyStrokes>())
{
}

TForm::~TForm()
{
    if (Application)
        Application->RemoveForm(this);
}

void TForm::SetClientSize(int width, int height)
{
    // A dialog frame cannot be resized: its size is fixed at the client size.
    WindowOf(*this).SetClientSize(width, height, borderStyle_ == TFormBorderStyle::bsDialog);
}

void TForm::SetPosition(int left, int top)
{
    position_ = {left, top};
    if (WindowOf(*this).Shown())
        Place();
}

void TForm::Place()
{
    if (!position_)
        return;
    int left = position_->first, top = position_->second;
    vcl::FormPeer& peer = WindowOf(*this);
    peer.Place(left, top);
    const TRect area = peer.WorkAreaAt(left, top);
    const TRect window = peer.WindowExtent();
    const auto fits = [&](int width, int height) {
        return left >= area.Left && top >= area.Top && left + width <= area.Left + area.Width &&
               top + height <= area.Top + area.Height;
    };
    // The window manager's frame is asked for only near the area's edge (its answer may take it a
    // moment): the frames of the desktops people run are less than four lines of the window's
    // text wide, title bar included.
    constexpr int kFrameLinesAtMost = 4;
    const int frameAtMost = kFrameLinesAtMost * std::max(std::abs(font_.Height()), 16);
    if (area.Width <= 0 || area.Height <= 0 || fits(window.Width + frameAtMost, window.Height + frameAtMost))
        return;
    const vcl::TFrameExtents frame = peer.FrameExtents();
    const int width = window.Width + frame.Left + frame.Right, height = window.Height + frame.Top + frame.Bottom;
    if (fits(width, height))
        return;
    // Where the window is larger than the area, its top left corner stays in it: the title bar, by
    // which it is moved, and the start of its text.
    peer.Place(std::max(area.Left, std::min(left, area.Left + area.Width - width)),
               std::max(area.Top, std::min(top, area.Top + area.Height - height)));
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
    const bool closeBox = (borderIcons_ & biSystemMenu) != 0;
    WindowOf(*this).SetFrame({.CloseBox = closeBox,
                     .MinimizeBox = (borderIcons_ & biMinimize) && !dialog,
                     .MaximizeBox = (borderIcons_ & biMaximize) && !dialog,
                     .DrawnBar = Application && Application->DrawsFrames()
                                        ? std::optional(vcl::DrawnTitleBar(closeBox))
                                        : std::nullopt});
    SetClientSize(ClientWidth(), ClientHeight());
}

void TForm::Show()
{
    // The task bar names the window by the application's title.
    if (Application)
        WindowOf(*this).SetIconText(Application->Title());
    Place();
    WindowOf(*this).Show();
}

void TForm::Close()
{
    WindowOf(*this).Close();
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
    // Keys let go in another window never come back here; the application's own modal box sees
    // them, and hands back the keys held as it closes (see TApplication::MessageBox).
    if (!Application || !Application->ShowingModalBox())
        keyStrokes_->Clear();
}

void TForm::DialogReturn()
{
    if (defaultControl_)
        defaultControl_->Click();
}

void TForm::SetDefaultControl(TButton* button)
{
    defaultControl_ = button;
    UpdateDefaultButton();
}

void TForm::UpdateDefaultButton()
{
    // The button with the focus shows itself as the one Enter clicks; with the focus elsewhere,
    // the default button does.
    auto* focused = dynamic_cast<TButton*>(activeControl_);
    for (TComponent* component : Components()) {
        if (auto* button = dynamic_cast<TButton*>(component))
            vcl::PeerOf<vcl::ButtonPeer>(*button).ShowAsDefault(focused ? button == focused : button->Default());
    }
}

void TForm::ColorsChanged()
{
    TControl::ColorsChanged();
    // Each control is told too: Qt tells a control of a change of the desktop's colours only where
    // its own would change, and not where it has set the colour that changed (a selection made
    // readable before).
    for (TComponent* component : Components())
        if (auto* control = dynamic_cast<TControl*>(component))
            control->ColorsChanged();
}

void TForm::ControlGone(const TControl& control)
{
    if (activeControl_ == &control)
        activeControl_ = nullptr;
    if (defaultControl_ && static_cast<const TControl*>(defaultControl_) == &control)
        defaultControl_ = nullptr;
}

void TForm::CompleteCreation()
{
    ColorsChanged();
    ScaleToScreen();
    font_.Apply();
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
        vcl::Fronts::Peer(*chain[i - 1]).SetTabSuccessor(vcl::Fronts::Peer(*chain[i]));
}

bool TForm::CloseRequested()
{
    if (Application && Application->KeepCloseRequest(*this))
        return false;
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    return true;
}
