# The Debian packages the build and the tests need, by name (sourced by the run and test scripts).
# shellcheck shell=bash
build_packages=(cmake ninja-build g++ qt6-base-dev libxcb1-dev libqt6svg6 fonts-ipafont-gothic)
test_packages=(googletest libgtest-dev dnsmasq-base iproute2 desktop-file-utils)
