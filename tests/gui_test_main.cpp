// Test entry for everything that uses the window library: the offscreen platform, then one
// application and screen object for the whole run, as the program has.
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Chosen here, not by the caller: test discovery runs this program without ctest's environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication application;
    TScreen screen;
    Application->Initialize();
    return RUN_ALL_TESTS();
}
