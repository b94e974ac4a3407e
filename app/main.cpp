// The program's entry: starts the application, creates the main window and runs until it closes.
#include "ui/main_window.h"

int ProgramMain()
{
    try {
        Application->Initialize();
        Application->SetTitle(u"Kelvarin");
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    }
    return 0;
}
