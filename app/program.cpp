// The program's entry: starts the application, creates the main window and runs until it closes.
#include "app/program.h"

#include "ui/main_window.h"

#include <cstdio>
#include <exception>

int ProgramMain()
{
    try {
        Application->Initialize();
        Application->SetTitle(u"Kelvarin");
        // The desktop entry, the icon and the software-centre metadata carry the program's id.
        Application->SetDesktopName(KELVARIN_APP_ID);
        Application->CreateForm(Form1);
        Application->Run();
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
