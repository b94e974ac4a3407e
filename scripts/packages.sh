# The Debian packages the program, the tests and the fuzz runs need, by name (sourced by the
# scripts). What the build needs is debian/control's (scripts/ensure-packages --build-deps); what the
# program needs to run beside its libraries is the package's Depends there too: the Japanese gothic
# it shows its texts in; what it runs better with is its Recommends: Qt's Japanese translations
# (without them Qt's own texts stay English, and it says so) and Qt's Wayland platform (without it,
# X where X is reached; with a Wayland display alone it names the package and ends).
# shellcheck shell=bash
run_packages=(fonts-ipafont-gothic qt6-translations-l10n)
test_packages=(googletest libgtest-dev dnsmasq-base iproute2 python3 desktop-file-utils plasma-wayland-protocols)
# The end-to-end tests: an X server and a window manager, X input and cursor from Python, the
# accessibility bus through which they read the controls, a Wayland compositor with XWayland and
# Qt's Wayland platform, input methods (ibus, its Python bindings; fcitx5 with mozc and its input
# context for Qt), X's selection (xsel), the desktops' colour schemes as Qt reads them (KDE's
# Breeze schemes, qt6ct, Qt's GTK theme), and the desktop shells themselves: GNOME Shell, and KDE's
# KWin with its Breeze title bars; and the Orca screen reader, speaking through speech-dispatcher;
# the desktop portal through which programs read GNOME's settings; the screens of Wayland desktops
# read as images (Python's imaging library); the scale a Wayland desktop gives its outputs, as its
# programs are told (wayland-info); where a program is when it fails to show (gdb).
e2e_packages=(xvfb openbox python3-xlib python3-pyatspi python3-pil at-spi2-core dbus-daemon weston xwayland qt6-wayland
              ibus gir1.2-ibus-1.0 fcitx5 fcitx5-mozc fcitx5-frontend-qt6 xsel kde-style-breeze qt6ct
              qt6-gtk-platformtheme gnome-shell kwin-wayland kwin-style-breeze orca speech-dispatcher
              speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins xdg-desktop-portal xdg-desktop-portal-gnome
              wayland-utils gdb)
# Checking the Debian package as a distribution would, and testing it as installed.
package_check_packages=(lintian appstream man-db desktop-file-utils locales autopkgtest)
fuzz_packages=(clang libclang-rt-dev)
bench_packages=(libbenchmark-dev hyperfine time xvfb valgrind strace)
