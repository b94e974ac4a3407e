// The plan of the platform's start: the window systems tried and Qt's scaling, from the environment.
#include "vcl/plumbing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

vcl::TStartPlan vcl::PlanStart(const TStartEnvironment& environment, const std::vector<TWindowSystem>& preferred,
                               const std::function<int()>& displayDpi,
                               const std::function<TWaylandOutputs()>& waylandOutputs,
                               const std::function<int()>& xScreenWidth)
{
    // The user's choice, else the window systems preferred whose displays are named; then none, so
    // that a start that reaches no display can say so (Qt would end the process). A window system
    // whose Qt platform is missing is not tried: Qt would go on to the next platform with the plan
    // made for the first (its scaling on where X is reached in its place).
    TStartPlan plan;
    if (environment.UserChosePlatform)
        plan.Platforms.push_back(TPlatform::UsersChoice);
    else
        for (const TWindowSystem system : preferred) {
            const bool x = system == TWindowSystem::X11;
            if (!(x ? environment.XDisplayNamed : environment.WaylandDisplayNamed))
                continue;
            if (x ? environment.XPlatformMissing : environment.WaylandPlatformMissing)
                plan.PlatformsMissing.push_back(system);
            else
                plan.Platforms.push_back(x ? TPlatform::X11 : TPlatform::Wayland);
        }
    // Wayland before X where the compositor shows X's screen at another scale than its outputs'
    // (GNOME's and KDE's scales for the screen, with X's left at 1 or, GNOME's own scaling of X, at
    // 2): there a window drawn on X is enlarged or reduced, its text blurred. On Wayland Qt draws at
    // the window's own scale (fractional from Qt 6.5; Qt 6.4 at the next whole scale, reduced,
    // less blurred than X's enlarged). Where X's screen shares the outputs' scale (KDE's X programs
    // scaling themselves, or no scale at all), X keeps what only it lets a program do.
    const auto x = std::find(plan.Platforms.begin(), plan.Platforms.end(), TPlatform::X11);
    const auto wayland = std::find(plan.Platforms.begin(), plan.Platforms.end(), TPlatform::Wayland);
    // Scales within a hundredth are one: a compositor rounds the logical size to whole pixels. At
    // a scale of 1, X's screen is shown at 1, and is not asked.
    const auto differ = [](double a, double b) { return std::abs(a - b) >= 0.01; };
    if (x < wayland && wayland != plan.Platforms.end()) {
        const TWaylandOutputs outputs = waylandOutputs();
        if (!outputs.empty()) {
            const double scale = outputs.front().Scale;
            int left = outputs.front().Left, right = outputs.front().Right;
            bool shared = true;
            for (const TWaylandOutput& output : outputs) {
                shared = shared && !differ(output.Scale, scale);
                left = std::min(left, output.Left);
                right = std::max(right, output.Right);
            }
            if (shared && scale > 0 && right > left && differ(scale, 1)) {
                const int xWidth = xScreenWidth();
                if (xWidth > 0 && differ(scale, static_cast<double>(xWidth) / (right - left)))
                    std::rotate(x, wayland, wayland + 1);
            }
        }
    }
    plan.Platforms.push_back(TPlatform::NoDisplay);
    // On X, the forms scale to the screen's resolution, as the platform's do, and Qt scales nothing.
    // Qt then works in the screen's own pixels, and so does all it tells the desktop: where the
    // window is, where assistive technology finds each control, where an input method opens its
    // candidates. Scaled by Qt, all of these would be Qt's device-independent pixels, which Qt 6.4
    // to 6.11 hand on unconverted. On Wayland, where all of these are the window's own logical
    // pixels, Qt scales each window to the compositor's scale for it, which only Qt is told. A
    // user's own choice of Qt's scaling stands.
    if (environment.UserSetQtScaling)
        return plan;
    const bool onWayland = environment.UserChosePlatform ? environment.UsersPlatformIsWayland
                                                         : plan.Platforms.front() == TPlatform::Wayland;
    plan.QtScalingOff = !onWayland;
    // On X, a scale factor asked of Qt becomes a higher resolution. It must be known before Qt
    // starts, which is when Qt reads it: the display's own is asked of a connection of its own, the
    // one time a start opens a second. (On Wayland, Qt's factor stays as the user set it.)
    const bool onX = environment.UserChosePlatform ? environment.UsersPlatformIsX
                                                   : plan.Platforms.front() == TPlatform::X11;
    if (environment.ScaleFactor <= 0 || !onX)
        return plan;
    int dpi = environment.FontDpi > 0 ? environment.FontDpi : displayDpi();
    if (dpi <= 0)
        dpi = 96; // Qt's own resolution where the display names none
    plan.FontDpi = static_cast<int>(std::lround(dpi * environment.ScaleFactor));
    return plan;
}
