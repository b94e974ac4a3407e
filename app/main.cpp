// The process entry: the class library's application and screen objects live for the whole run, so
// that the windows and Qt are released when the program's entry returns, before static destruction.
#include "app/program.h"
#include "vcl/forms.h"

int main()
{
    TApplication application;
    TScreen screen;
    return ProgramMain();
}
