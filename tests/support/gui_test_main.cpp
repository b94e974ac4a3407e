// Test entry for everything that uses the window library: the offscreen platform, then one
// application and screen object for the whole run, started as the program starts it.
//
// KELVARIN_TEST_SCREEN picks the offscreen screen: "120" is a 120-dpi screen (the library asks Qt
// for no scaling, so Qt presents it at 120 logical dots per inch); "120-qt-scaled" the same screen
// with Qt's high-DPI scaling turned on by the user (96 logical dots per inch, device pixel ratio
// 1.25); "96x2" a 96-dpi screen with Qt's scale factor 2 (QT_SCALE_FACTOR, device pixel ratio 2 where
// no X display gives the library a resolution to take it as). Unset: a 96-dpi screen.
#include "app/program.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Writes the offscreen platform's screen configuration and returns the platform name that uses it.
std::string OffscreenPlatform(const std::string& screen)
{
    if (screen.empty())
        return "offscreen";
    const std::string dpi = screen.substr(0, screen.find_first_of("-x"));
    if (screen.ends_with("-qt-scaled"))
        setenv("QT_ENABLE_HIGHDPI_SCALING", "1", 1);
    if (const auto times = screen.find('x'); times != std::string::npos)
        setenv("QT_SCALE_FACTOR", screen.substr(times + 1).c_str(), 1);
    const auto path = std::filesystem::temp_directory_path() / ("kelvarin-screen-" + screen + ".json");
    std::ofstream(path) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1600, "height": 1000, )"
                        << R"("logicalDpi": )" << dpi << R"(, "logicalBaseDpi": 96}]})";
    return "offscreen:configfile=" + path.string();
}

// The application and screen objects of the run, as the program's main has them.
std::optional<TApplication> application;
std::optional<TScreen> screen;

} // namespace

void ExitTestProgram(int code)
{
    screen.reset();
    application.reset();
    std::exit(code);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Chosen here, not by the caller: test discovery runs this program without ctest's environment.
    const char* asked = std::getenv("KELVARIN_TEST_SCREEN");
    // Nothing of the desktop session the tests are started from: its theme, style and colour
    // scheme, its input method, its choices for Qt's scaling.
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "XDG_CURRENT_DESKTOP",
                             "KDE_SESSION_VERSION", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI"})
        unsetenv(name);
    setenv("QT_QPA_PLATFORM", OffscreenPlatform(asked ? asked : "").c_str(), 1);
    // Death tests run in a fresh copy of this program rather than a fork of one that has Qt running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    application.emplace();
    screen.emplace();
    InitializeApplication();
    const int result = RUN_ALL_TESTS();
    screen.reset();
    application.reset();
    return result;
}
