// Test entry of the program's tests: the test application, started as the program starts it.
#include "app/program.h"
#include "vcl/tests/support.h"

int main(int argc, char** argv)
{
    StartTestApplication(argc, argv);
    InitializeApplication();
    return RunTestsAndEnd();
}
