// The process entry: gives the program its application and screen objects for the whole run, so that
// its windows and Qt are released when the program's entry returns, before static destruction.
#include "vcl/forms.h"

int main()
{
    TApplication application;
    TScreen screen;
    return ProgramMain();
}
