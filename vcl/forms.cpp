// The application and screen objects of the class library, and the dispatch of events to the program.
#include "vcl/forms.h"

#include "vcl/peers.h"

#include <cstdio>
#include <utility>

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

void vcl::Dispatch(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const Exception& exception) {
        Application->HandleException(exception);
    } catch (const std::exception& exception) {
        Application->HandleException(Exception(AnsiToWide(exception.what())));
    } catch (...) {
        Application->HandleException(Exception(u"Unknown exception"));
    }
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

void TApplication::Initialize()
{
    if (peer_)
        return;
    StartPlatform();
    MapWindowsFontNames();
    SpeakJapanese();
}

void TApplication::StartPlatform()
{
    peer_ = std::make_unique<vcl::ApplicationPeer>();
    if (!peer_->ReachedDisplay()) {
        peer_.reset();
        throw ENoDisplay(u"No display could be opened");
    }
}

void TApplication::SetDesktopName(const String& name)
{
    peer_->SetDesktopFileName(name);
    LoadIcon(name);
}

void TApplication::LoadIcon(const String& name)
{
    // From the share/ folder beside bin/ (an installed tree or the build tree), in the small sizes:
    // a window icon is shown small.
    const String path = peer_->ExecutablePath();
    const String share = path.substr(0, path.find_last_of(u'/')) + u"/../share/icons/hicolor/";
    std::vector<String> files;
    for (const int size : {16, 32, 48, 64})
        files.push_back(share + IntToStr(size) + u'x' + IntToStr(size) + u"/apps/" + name + u".png");
    peer_->SetWindowIcon(files);
}

void TApplication::MapWindowsFontNames()
{
    // Windows font families that forms name, mapped to faces that show the same scripts here: the
    // proportional Japanese gothic first, then other Japanese faces that may be installed. The
    // platform's interface face, in which boxes and menus are written, maps to the same faces.
    const std::vector<String> faces{u"IPAPGothic", u"IPAGothic", u"Noto Sans CJK JP", u"VL PGothic", u"TakaoPGothic"};
    peer_->SetFontSubstitutes(u"ＭＳ Ｐゴシック", faces);
    peer_->SetFontSubstitutes(u"MS UI Gothic", faces);
    peer_->SetInterfaceFontFamily(u"MS UI Gothic");
}

void TApplication::SpeakJapanese()
{
    // The program's interface is Japanese whatever the locale: so are the texts that Qt writes
    // itself (the edit fields' menu, the buttons of boxes). Without them the program still works.
    if (peer_->LoadQtTranslation(u"ja"))
        return;
    const String path = peer_->ExecutablePath();
    std::fprintf(stderr,
                 "%s: Qt's Japanese translations (qtbase_ja.qm, Debian package qt6-translations-l10n) are "
                 "missing; Qt's own texts stay in English\n",
                 WideToAnsi(path.substr(path.find_last_of(u'/') + 1)).c_str());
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

int TApplication::MessageBox(const String& text, const String& caption, int flags)
{
    struct WaitingForTheUser {
        WaitingForTheUser() { Screen->BoxOpened(); }
        ~WaitingForTheUser() { Screen->BoxClosed(); }
    } waiting;
    if (seam_)
        return seam_({text, caption, flags});
    peer_->ShowMessageBox(text, caption, (flags & MB_ICONERROR) ? vcl::TBoxIcon::Error : vcl::TBoxIcon::None,
                          mainForm_ ? &mainForm_->Peer() : nullptr);
    return IDOK;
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
