// Test entry of the class library's own tests: the test application, started as a program starts it.
#include "vcl/tests/support.h"

int main(int argc, char** argv)
{
    StartTestApplication(argc, argv);
    Application->Initialize();
    return RunTestsAndEnd();
}
