// The program's entry: starts the application, creates the main window and runs until it closes.
#include "app/program.h"

#include "app/icon.h"
#include "ui/main_window.h"

#include <cstdio>
#include <exception>

void InitializeApplication()
{
    // X where an X display is reachable (XWayland included), else Wayland. On X the window is placed
    // where it asks to be, the busy cursor reaches the screen before a lookup blocks (requests are
    // flushed to the X server), and task bars and frames read the window's X properties; Wayland
    // lets a client do none of this.
    Application->SetWindowSystems({TWindowSystem::X11, TWindowSystem::Wayland});
    Application->Initialize();
    // The program's interface is Japanese whatever the locale: so are the texts that Qt writes
    // itself (the edit fields' menu, the buttons of boxes). Without them the program still works.
    if (!Application->SetLanguage(u"ja"))
        std::fputs("kelvarin: Qt's Japanese translations (qtbase_ja.qm, Debian package qt6-translations-l10n) are "
                   "missing; Qt's own texts stay in English\n",
                   stderr);
}

int ProgramMain()
{
    try {
        // The desktop entry, the icon and the software-centre metadata carry the program's id.
        Application->SetDesktopName(KELVARIN_APP_ID);
        InitializeApplication();
        Application->SetTitle(u"Kelvarin");
        Application->SetIcon(IconImages());
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const EPlatformMissing& missing) {
        // The display is there; what Qt needs to draw on it is not: the word names the package.
        std::fputs(missing.System == TWindowSystem::Wayland
                       ? "kelvarin: Wayland のディスプレイに表示する Qt のプラットフォームがありません。Debian の"
                         "パッケージ qt6-wayland をインストールしてください。\n"
                       : "kelvarin: X のディスプレイに表示する Qt のプラットフォームがありません。Debian の"
                         "パッケージ libqt6gui6 を入れ直してください。\n",
                   stderr);
        return 1;
    } catch (const ENoDisplay&) {
        // Nothing can be shown: the word goes to the terminal, if any, and the exit status says it.
        std::fputs("kelvarin: ディスプレイを開けません。X の DISPLAY か Wayland の WAYLAND_DISPLAY に、開ける"
                   "ディスプレイを指定して起動してください。\n",
                   stderr);
        return 1;
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    } catch (const std::exception& exception) {
        // Running out of memory and its kin arrive as the standard library's exceptions.
        Application->ShowException(Exception(AnsiToWide(exception.what())));
    }
    return ExitCode;
}
