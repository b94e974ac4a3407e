// The application object and the dispatch of events to the program: their behaviour, realised
// through the application's peer.
#include "vcl/forms.h"

#include "vcl/peers.h"
#include "vcl/plumbing.h"
#include "vcl/xsettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The platform's font faces that forms and boxes name, and the installed faces that show the same
// script in their place, the first installed one taken: for Japanese, the proportional gothic
// first, then other Japanese faces.
std::vector<std::pair<String, std::vector<String>>> PlatformStandInFaces()
{
    const std::vector<String> japanese = {u"IPAPGothic", u"IPAGothic", u"Noto Sans CJK JP", u"VL PGothic",
                                          u"TakaoPGothic"};
    return {{u"ＭＳ Ｐゴシック", japanese}, {u"MS UI Gothic", japanese}};
}

// The face in which the platform writes its boxes and menus, by language.
const std::pair<const char16_t*, const char16_t*> kInterfaceFaces[] = {
    {u"ja", u"MS UI Gothic"},
};

} // namespace

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// The event handlers running, nested: each of Dispatch's calls that has not returned; and the form
// asked to close while one ran. (The dispatch and the application object share them; no program
// sees them.)
int handlersRunning = 0;
TForm* closeKept = nullptr;

// An exception that escaped a handler: shown by the application object, or, where there is none
// (before it is made, after it is gone), written where the program's output goes.
void Show(const Exception& exception)
{
    if (Application)
        Application->ShowException(exception);
    else
        std::fprintf(stderr, "%s\n", exception.what());
}

} // namespace

void vcl::Dispatch(const std::function<void()>& handler) noexcept
{
    ++handlersRunning;
    try {
        handler();
    } catch (const Exception& exception) {
        Show(exception);
    } catch (const std::exception& exception) {
        Show(Exception(AnsiToWide(exception.what())));
    } catch (...) {
        Show(Exception(u"Unknown exception"));
    }
    if (--handlersRunning == 0)
        if (TForm* form = std::exchange(closeKept, nullptr))
            form->Close();
}

TApplication::TApplication() : keysDown_(std::make_unique<vcl::TKeysDown>()), standInFaces_(PlatformStandInFaces())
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

void TApplication::SetWindowSystems(std::vector<TWindowSystem> systems)
{
    windowSystems_ = std::move(systems);
}

void TApplication::Initialize()
{
    if (peer_)
        return;
    using vcl::ApplicationPeer;
    const vcl::TStartEnvironment environment = ApplicationPeer::StartEnvironment();
    const vcl::TStartPlan plan = vcl::PlanStart(environment, windowSystems_, ApplicationPeer::DisplayResolution,
                                                ApplicationPeer::WaylandOutputs, ApplicationPeer::XScreenWidth);
    peer_ = std::make_unique<ApplicationPeer>(plan);
    // A start that reaches no display ends with the library's one word, not with Qt's several lines.
    const bool reached = peer_->ReachedDisplay();
    peer_->EndHoldingStartMessages(reached);
    if (!reached) {
        peer_.reset();
        if (!plan.PlatformsMissing.empty())
            throw EPlatformMissing(u"A display's platform is not installed", plan.PlatformsMissing.front());
        throw ENoDisplay(u"No display could be opened");
    }
    // X repeats a held key as a release and a press for each repeat, by default; the key strokes
    // tell them from a new press by the time stamp they share, which is lost where a screen
    // reader's bridge hands keys on (Qt's passes on copies without it). Repeats as presses alone,
    // as the platform sends them, need no time stamp.
    repeatsAsPressesAlone_ = peer_->AskForRepeatsAsPresses();
    // Every key the window system reports, before an input method may take it.
    peer_->FollowKeys([this](unsigned code, bool pressed, unsigned long time) { keysDown_->Report(code, pressed, time); });
    // On Wayland, where the compositor draws no frames (no server-side decorations) and the user
    // has not turned them off, the library frames its windows: Qt's own frames there offer
    // minimise, maximise and resizing whatever the window asks for. Asked once: the platform, and
    // what the compositor offers, stay for the run.
    drawsFrames_ = peer_->OnWayland() && !environment.FramesTurnedOff && !peer_->CompositorDrawsFrames();
    desktopNamesHighContrast_ = DesktopNamesHighContrast();
    peer_->FollowDesktopColors([this] { DesktopColorsChanged(); });
}

void TApplication::DesktopColorsChanged()
{
    // Qt may tell the application after its widgets, which then went by the answer kept: where the
    // answer changed, every form makes its colours readable again.
    const bool names = DesktopNamesHighContrast();
    if (names == std::exchange(desktopNamesHighContrast_, names))
        return;
    for (TForm* form : forms_)
        form->ColorsChanged();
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
    for (const auto& [named, standIns] : standInFaces_)
        if (face == named)
            for (const String& standIn : standIns)
                if (peer_->HasFontFamily(standIn))
                    return standIn;
    return face;
}

void TApplication::SetStandInFaces(const String& face, std::vector<String> standIns)
{
    const auto named = std::find_if(standInFaces_.begin(), standInFaces_.end(),
                                    [&](const auto& entry) { return entry.first == face; });
    if (named != standInFaces_.end())
        named->second = std::move(standIns);
    else
        standInFaces_.emplace_back(face, std::move(standIns));
}

void TApplication::SetDesktopName(const String& name)
{
    vcl::ApplicationPeer::SetDesktopFileName(name);
}

void TApplication::SetIcon(const std::vector<TIconImage>& images)
{
    peer_->SetWindowIcon(images);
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
        vcl::PeerOf<vcl::FormPeer>(*form).SetIconText(title);
}

void TApplication::AddForm(TForm* form)
{
    forms_.push_back(form);
    vcl::TKeyStrokes& keys = vcl::Fronts::KeyStrokes(*form);
    keys.SetRepeatsAsPressesAlone(repeatsAsPressesAlone_);
    keys.FollowKeysDown(keysDown_.get());
    if (!mainForm_)
        mainForm_ = form;
    form->CompleteCreation();
}

void TApplication::RemoveForm(TForm* form)
{
    std::erase(forms_, form);
    if (closeKept == form)
        closeKept = nullptr;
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
    // Most calls return within a moment (a resolver's answer from the local network), waited for
    // as they are. Through a longer one the windows answer the window system (its pings,
    // exposures, repaints) and the user's input waits; a call made meanwhile, as from a timer, is
    // waited for so too, on a thread of its own.
    constexpr std::chrono::milliseconds kMoment(10);
    std::future<void> done = peer_->RunOnWorker(call);
    if (done.wait_for(kMoment) != std::future_status::ready)
        peer_->HandleWindowSystemEventsUntil(done);
    done.get();
}

bool TApplication::KeepCloseRequest(TForm& form)
{
    if (handlersRunning <= 1)
        return false;
    closeKept = &form;
    return true;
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
    using vcl::TStroke;
    vcl::TKeyStrokes keys = mainForm_ ? vcl::Fronts::KeyStrokes(*mainForm_).HandedOn() : vcl::TKeyStrokes();
    keys.SetRepeatsAsPressesAlone(repeatsAsPressesAlone_);
    keys.FollowKeysDown(keysDown_.get());
    const auto notForTheBox = [&keys](const vcl::TKeyMessage& message) {
        const TStroke stroke = keys.Classify(message);
        return message.Key != 0 && !IsModifierKey(message.Key) &&
               (stroke == TStroke::Repeat || stroke == TStroke::Unpaired);
    };
    // Over the form the user is in, else over the main form (a box opened while the program is in
    // the background); its text also as its description where screen readers look no further.
    const vcl::FormPeer* owner = mainForm_ ? &vcl::PeerOf<vcl::FormPeer>(*mainForm_) : nullptr;
    for (TForm* form : forms_)
        if (vcl::PeerOf<vcl::FormPeer>(*form).IsActive())
            owner = &vcl::PeerOf<vcl::FormPeer>(*form);
    // The platform's OK button shows no accelerator (GNOME's words for it have one: "&OK").
    peer_->ShowMessageBox({.Text = text,
                           .Caption = caption,
                           .Icon = (flags & MB_ICONERROR) ? vcl::TBoxIcon::Error : vcl::TBoxIcon::None,
                           .Owner = owner,
                           .Description = peer_->AlertsSpokenByDescription() ? text : String(),
                           .Bar = drawsFrames_ ? std::optional(vcl::DrawnTitleBar(true)) : std::nullopt},
                          StripHotkey, notForTheBox);
    if (mainForm_)
        vcl::Fronts::KeyStrokes(*mainForm_) = keys.HandedOn();
    return IDOK;
}

vcl::TTitleBar vcl::DrawnTitleBar(bool closeBox)
{
    return {.CloseBox = closeBox,
            .HeightTenths = 25,
            .CloseBoxThirds = 2,
            .HoverWashPercent = 12,
            .PressedWashPercent = 25,
            .CrossSpanPercent = 33,
            .CrossStrokePercent = 7,
            .Face = clBtnFace,
            .Title = clCaptionText,
            .InactiveTitle = clInactiveCaptionText,
            .Rule = clBtnShadow};
}

TColor vcl::BoundaryOn(TColor face, double contrast)
{
    // Darkened as Fusion darkens a face for its outlines (by 140 %), each channel alike.
    const auto darkened = [face](int shift) { return (((face >> shift) & 0xFF) * 100 / 140) << shift; };
    return ReadableBackground(darkened(0) | darkened(8) | darkened(16), face, contrast);
}

TColor vcl::FrameEdge(TColor face)
{
    // A colour behind that stands out from neither lies between the two, at less than
    // kBoundaryContrast from each: the two would then be less than its square apart.
    return BoundaryOn(face, kBoundaryContrast * kBoundaryContrast);
}

bool TApplication::ShowingModalBox() const
{
    return Screen && Screen->BoxOpen();
}

namespace {

// GTK's high-contrast themes: "HighContrast", "HighContrastInverse".
bool HighContrastTheme(std::string_view theme)
{
    constexpr std::string_view prefix = "highcontrast";
    return theme.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), theme.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

} // namespace

bool TApplication::HighContrastWanted() const
{
    if (!peer_)
        return false;
    if (peer_->QtContrastPreferenceHigh())
        return true;
    // Where Qt does not know (before 6.10), or is not told (no desktop portal): a high-contrast GTK
    // theme named for the program, or by the desktop in X's settings, as GNOME's settings daemon
    // names "HighContrast" while its switch is on.
    if (const char* named = std::getenv("GTK_THEME"); named && HighContrastTheme(named))
        return true;
    return desktopNamesHighContrast_;
}

bool TApplication::DesktopNamesHighContrast() const
{
    const std::optional<std::string> desktop = vcl::XSettingText(peer_->DesktopSettings(), "Net/ThemeName");
    return desktop && HighContrastTheme(*desktop);
}

void TApplication::ShowException(const Exception& exception)
{
    MessageBox(exception.Message(), Title(), MB_OK | MB_ICONERROR);
}

TMessageBoxSeam TApplication::SetMessageBoxSeam(TMessageBoxSeam seam)
{
    return std::exchange(seam_, std::move(seam));
}
