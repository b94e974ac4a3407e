// The forms of the class library, the application and screen objects, and the dispatch of events to
// the program: their behaviour, realised through the peers.
#include "vcl/forms.h"

#include "vcl/peers.h"
#include "vcl/xsettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

TKeyStrokes::TKeyState& TKeyStrokes::StateOf(TKey key)
{
    for (auto& [held, state] : keys_)
        if (held == key)
            return state;
    return keys_.emplace_back(key, TKeyState{}).second;
}

TKeyStrokes::TStroke TKeyStrokes::Classify(const TKeyMessage& message)
{
    if (message.Pressed && !IsModifierKey(message.Key))
        for (auto& [held, state] : keys_)
            if (held != message.Key)
                state.repeats = false;
    if (message.Key == 0)
        return message.Pressed ? TStroke::Press : TStroke::Unpaired;
    TKeyState& key = StateOf(message.Key);
    // A time stamp of 0 is none: it pairs with nothing.
    const bool stamped = message.Time != 0;
    if (message.Pressed) {
        // X sends a repeat's release first, then its press with the same time stamp.
        const bool pairedWithRelease = message.RepeatFlag || (stamped && message.Time == key.lastRelease);
        const bool repeat = pairedWithRelease || (key.down && key.repeats);
        key.repeats = true;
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
    // A release in the millisecond of a repeat's press is that repeat's while the user holds a key
    // pressed here; of a key held from elsewhere (a box), it lets the key go: a tap whose press
    // and release share a time stamp (remote desktops, on-screen keyboards) must not leave it down.
    const bool partOfRepeat = message.RepeatFlag ||
                              (key.awaitsRelease && key.pressedByUser && stamped && message.Time == key.lastPress);
    key.awaitsRelease = false;
    key.lastWasRepeat = false;
    key.lastRelease = message.Time;
    if (partOfRepeat)
        return TStroke::Unpaired;
    // Unflagged, a repeat's release looks like the user letting go: it ends the press, and the
    // repeats that follow, each paired by its time stamp, start nothing new.
    const bool endsPress = key.pressedByUser;
    key.down = false;
    key.repeats = false;
    key.pressedByUser = false;
    return endsPress ? TStroke::Release : TStroke::Unpaired;
}

TKeyStrokes TKeyStrokes::HandedOn() const
{
    TKeyStrokes handedOn = *this;
    for (auto& [key, state] : handedOn.keys_)
        state.pressedByUser = false;
    return handedOn;
}

void TFont::SetName(const String& name)
{
    form_.Peer().SetFontFamily(Application ? Application->InstalledFace(name) : name);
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
    return vcl::PeerOf<vcl::FormPeer>(*this);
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
    Peer().SetFrame({.CloseBox = (borderIcons_ & biSystemMenu) != 0,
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
    // Keys let go in another window never come back here; the application's own modal box sees
    // them, and hands back the keys held as it closes (see TApplication::MessageBox).
    if (!Application || !Application->ShowingModalBox())
        keyStrokes_.Clear();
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
    // Selected text in the desktop's highlight, made darker or lighter where its text would not
    // read on it (Qt's own light scheme: white on #308CC6, 3.7:1). The controls take it from the form.
    // Where the user asks for high contrast, at 7:1.
    const double contrast =
        Application && Application->HighContrastWanted() ? kHighContrast : kReadableContrast;
    const auto [background, text] = Peer().DesktopSelectionColors();
    Peer().SetSelectionColor(ContrastRatio(background, text) >= contrast ? clDefault
                                                                         : ReadableBackground(background, text, contrast));
}

void TForm::CompleteCreation()
{
    ColorsChanged();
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

bool TForm::CloseRequested()
{
    // Another handler runs beside this request's own: its command ends first.
    if (Application && Application->handlersRunning_ > 1) {
        Application->closeKept_ = this;
        return false;
    }
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    return true;
}

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

void vcl::Dispatch(const std::function<void()>& handler) noexcept
{
    if (Application)
        ++Application->handlersRunning_;
    try {
        handler();
    } catch (const Exception& exception) {
        Application->HandleException(exception);
    } catch (const std::exception& exception) {
        Application->HandleException(Exception(AnsiToWide(exception.what())));
    } catch (...) {
        Application->HandleException(Exception(u"Unknown exception"));
    }
    if (Application && --Application->handlersRunning_ == 0)
        Application->CloseKeptForm();
}

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    while (!forms_.empty())
        delete forms_.back();
    peer_.reset();
    Application = nullptr;
}

namespace {

// The platform's font faces that forms and boxes name, and the installed faces that show the same
// script in their place, the first installed one taken: for Japanese, the proportional gothic
// first, then other Japanese faces.
struct TFaceSubstitution {
    const char16_t* face;
    std::vector<String> substitutes;
};
const TFaceSubstitution kFaceSubstitutions[] = {
    {u"ＭＳ Ｐゴシック", {u"IPAPGothic", u"IPAGothic", u"Noto Sans CJK JP", u"VL PGothic", u"TakaoPGothic"}},
    {u"MS UI Gothic", {u"IPAPGothic", u"IPAGothic", u"Noto Sans CJK JP", u"VL PGothic", u"TakaoPGothic"}},
};

// The face in which the platform writes its boxes and menus, by language.
const std::pair<const char16_t*, const char16_t*> kInterfaceFaces[] = {
    {u"ja", u"MS UI Gothic"},
};

} // namespace

vcl::TStartPlan vcl::PlanStart(const TStartEnvironment& environment, const std::vector<TWindowSystem>& preferred,
                               const std::function<int()>& displayDpi)
{
    // The window systems preferred whose displays are named, unless the user has chosen.
    TStartPlan plan;
    if (!environment.UserChosePlatform)
        for (const TWindowSystem system : preferred)
            if (system == TWindowSystem::X11 ? environment.XDisplayNamed : environment.WaylandDisplayNamed)
                plan.Systems.push_back(system);
    // The forms scale to the screen's resolution, as the platform's do, and Qt scales nothing. Qt
    // then works in the screen's own pixels, and so does all it tells the desktop: where the window
    // is, where assistive technology finds each control, where an input method opens its
    // candidates. Scaled by Qt, all of these would be Qt's device-independent pixels, which Qt 6.4
    // to 6.11 hand on unconverted. A user's own choice of Qt's scaling stands.
    if (environment.UserSetQtScaling)
        return plan;
    plan.QtScalingOff = true;
    // On X, a scale factor asked of Qt becomes a higher resolution. It must be known before Qt
    // starts, which is when Qt reads it: the display's own is asked of a connection of its own, the
    // one time a start opens a second. (On Wayland, Qt's factor stays as the user set it.)
    const bool onX = environment.UserChosePlatform ? environment.UsersPlatformIsX
                                                   : !plan.Systems.empty() && plan.Systems.front() == TWindowSystem::X11;
    if (environment.ScaleFactor <= 0 || !onX)
        return plan;
    int dpi = environment.FontDpi > 0 ? environment.FontDpi : displayDpi();
    if (dpi <= 0)
        dpi = 96; // Qt's own resolution where the display names none
    plan.FontDpi = static_cast<int>(std::lround(dpi * environment.ScaleFactor));
    return plan;
}

void TApplication::SetWindowSystems(std::vector<TWindowSystem> systems)
{
    windowSystems_ = std::move(systems);
}

void TApplication::Initialize()
{
    if (peer_)
        return;
    using vcl::ApplicationPeer;
    peer_ = std::make_unique<ApplicationPeer>(
        vcl::PlanStart(ApplicationPeer::StartEnvironment(), windowSystems_, ApplicationPeer::DisplayResolution));
    // A start that reaches no display ends with the library's one word, not with Qt's several lines.
    const bool reached = peer_->ReachedDisplay();
    peer_->EndHoldingStartMessages(reached);
    if (!reached) {
        peer_.reset();
        throw ENoDisplay(u"No display could be opened");
    }
    // X repeats a held key as a release and a press for each repeat, by default; the key strokes
    // tell them from a new press by the time stamp they share, which is lost where a screen
    // reader's bridge hands keys on (Qt's passes on copies without it). Repeats as presses alone,
    // as the platform sends them, need no time stamp.
    peer_->AskForRepeatsAsPresses();
}

bool TApplication::SetLanguage(const String& language)
{
    for (const auto& [code, face] : kInterfaceFaces)
        if (language == code)
            peer_->SetInterfaceFontFamily(InstalledFace(face));
    return peer_->LoadQtTranslation(language);
}

String TApplication::InstalledFace(const String& face) const
{
    if (!peer_ || peer_->HasFontFamily(face))
        return face;
    for (const TFaceSubstitution& substitution : kFaceSubstitutions)
        if (face == substitution.face)
            for (const String& substitute : substitution.substitutes)
                if (peer_->HasFontFamily(substitute))
                    return substitute;
    return face;
}

void TApplication::SetDesktopName(const String& name)
{
    peer_->SetDesktopFileName(name);
}

void TApplication::SetIcon(const std::vector<std::span<const unsigned char>>& pngImages)
{
    peer_->SetWindowIcon(pngImages);
}

String TApplication::Title() const
{
    return peer_ ? peer_->Name() : String();
}

void TApplication::SetTitle(const String& title)
{
    if (peer_)
        peer_->SetName(title);
    for (TForm* form : forms_)
        form->Peer().SetIconText(title);
}

void TApplication::AddForm(TForm* form)
{
    forms_.push_back(form);
    if (!mainForm_)
        mainForm_ = form;
    form->CompleteCreation();
}

void TApplication::RemoveForm(TForm* form)
{
    std::erase(forms_, form);
    if (closeKept_ == form)
        closeKept_ = nullptr;
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    mainForm_->Show();
    if (terminated_)
        return;
    peer_->Run();
    // The event loop ended without the application ending it: the window system ended it, its
    // display gone (Qt 6.4 ends the process with 1 there itself; later versions return).
    if (!terminated_)
        ExitCode = 1;
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (peer_)
        peer_->Quit();
}

void TApplication::ProcessMessages()
{
    peer_->ProcessEvents();
}

void TApplication::RunBlocking(const std::function<void()>& call)
{
    if (!peer_) {
        call();
        return;
    }
    std::exception_ptr raised;
    peer_->AnswerWhile([&call, &raised] {
        try {
            call();
        } catch (...) {
            raised = std::current_exception();
        }
    });
    if (raised)
        std::rethrow_exception(raised);
}

void TApplication::CloseKeptForm()
{
    if (TForm* form = std::exchange(closeKept_, nullptr))
        form->Close();
}

int TApplication::MessageBox(const String& text, const String& caption, int flags)
{
    struct WaitingForTheUser {
        WaitingForTheUser() { Screen->BoxOpened(); }
        ~WaitingForTheUser() { Screen->BoxClosed(); }
    } waiting;
    if (seam_)
        return seam_({text, caption, flags});
    // One press, one command, through boxes: the press that opened the box (an Enter held down on
    // the input) is not the box's, nor is the one that closed it the form's. While such a key is
    // held, its repeats neither close the box nor, once it has closed, act again, and its release
    // ends nothing; the box waits for a new press.
    using TStroke = TKeyStrokes::TStroke;
    TKeyStrokes keys = mainForm_ ? mainForm_->KeyStrokes().HandedOn() : TKeyStrokes();
    const auto notTheBoxs = [&keys](const TKeyMessage& message) {
        const TStroke stroke = keys.Classify(message);
        return message.Key != 0 && !IsModifierKey(message.Key) &&
               (stroke == TStroke::Repeat || stroke == TStroke::Unpaired);
    };
    peer_->ShowMessageBox(text, caption, (flags & MB_ICONERROR) ? vcl::TBoxIcon::Error : vcl::TBoxIcon::None,
                          mainForm_ ? &mainForm_->Peer() : nullptr, notTheBoxs);
    if (mainForm_)
        mainForm_->KeyStrokes() = keys.HandedOn();
    return IDOK;
}

bool TApplication::ShowingModalBox() const
{
    return Screen && Screen->boxesOpen_ > 0;
}

bool TApplication::HighContrastWanted() const
{
    if (!peer_)
        return false;
    if (peer_->QtContrastPreferenceHigh())
        return true;
    // Where Qt does not know (before 6.10), or is not told (no desktop portal): GTK's high-contrast
    // themes ("HighContrast", "HighContrastInverse"), named for the program, or by the desktop in
    // X's settings, as GNOME's settings daemon names "HighContrast" while its switch is on.
    const auto highContrast = [](std::string_view theme) {
        constexpr std::string_view prefix = "highcontrast";
        return theme.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), theme.begin(),
                          [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
    };
    if (const char* named = std::getenv("GTK_THEME"); named && highContrast(named))
        return true;
    const std::optional<std::string> desktop = vcl::XSettingText(peer_->DesktopSettings(), "Net/ThemeName");
    return desktop && highContrast(*desktop);
}

void TApplication::ShowException(const Exception& exception)
{
    MessageBox(exception.Message(), Title(), MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(const Exception& exception)
{
    ShowException(exception);
}

TMessageBoxSeam TApplication::SetMessageBoxSeam(TMessageBoxSeam seam)
{
    return std::exchange(seam_, std::move(seam));
}

TScreen::TScreen()
{
    Screen = this;
}

TScreen::~TScreen()
{
    SetCursor(crDefault);
    Screen = nullptr;
}

int TScreen::PixelsPerInch() const
{
    return Application->Peer()->LogicalDotsPerInch();
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    ShowCursor();
}

void TScreen::BoxOpened()
{
    ++boxesOpen_;
    ShowCursor();
}

void TScreen::BoxClosed()
{
    --boxesOpen_;
    ShowCursor();
}

void TScreen::ShowCursor()
{
    if (Application && Application->Peer())
        Application->Peer()->ShowCursor(boxesOpen_ > 0 ? crArrow : cursor_);
}
