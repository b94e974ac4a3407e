// The program's entry: starts the application, creates the main window and runs until it closes.
#include "app/program.h"

#include "ui/main_window.h"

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
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    } catch (const std::exception& exception) {
        // Running out of memory and its kin arrive as the standard library's exceptions.
        Application->ShowException(Exception(AnsiToWide(exception.what())));
    }
    return 0;
}
