# shellcheck shell=bash
# Debian packages the project needs, and a function that makes sure they are
# there. Sourced by ./run.sh and ./test.sh.

# (The lists are read by the scripts that source this file.)
# shellcheck disable=SC2034
VELNOR_BUILD_PACKAGES="g++ cmake ninja-build pkg-config zlib1g-dev libjpeg62-turbo-dev
  qt6-base-dev libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev
  libxcb-keysyms1-dev qt6-tools-dev qt6-l10n-tools libwayland-dev libwayland-bin"
# hsetroot shows a desktop picture on the virtual screen of the demo.
# shellcheck disable=SC2034
VELNOR_RUN_PACKAGES="xvfb openbox trayer xdotool x11-utils fonts-noto-cjk hsetroot qt6-wayland"
VELNOR_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pil pngcheck
  libjpeg-turbo-progs x11-apps imagemagick desktop-file-utils dpkg-dev file"
# The Wayland tests: a headless compositor with a background and a terminal
# window, grim as the peer, and the desktop portal in a private D-Bus session.
VELNOR_TEST_PACKAGES="$VELNOR_TEST_PACKAGES sway swaybg grim foot dbus xdg-desktop-portal
  xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire"
# The GNOME tests: a headless GNOME Shell with GNOME's portal back end
# (about 100 MB without recommends).
VELNOR_TEST_PACKAGES="$VELNOR_TEST_PACKAGES gnome-shell xdg-desktop-portal-gnome"
# The KDE Plasma tests: KWin on its virtual backend (it carries the global
# shortcut service), the desktop portal's KDE backend with Qt 5's Wayland
# platform and the QML modules its screenshot dialog is built from.
VELNOR_TEST_PACKAGES="$VELNOR_TEST_PACKAGES kwin-wayland xdg-desktop-portal-kde qtwayland5
  qml-module-org-kde-kirigami2 qml-module-qtquick-window2"
# The system's Japanese reasons: the C library's translations, and the locale
# sources from which the tests build ja_JP.UTF-8 in a folder of their own
# (LOCPATH) where the system has no Japanese locale.
VELNOR_TEST_PACKAGES="$VELNOR_TEST_PACKAGES libc-l10n locales"
# The install tests: AppStream validation, manual-page rendering and the
# Debian package's own checker; shellcheck reads the project's scripts.
VELNOR_TEST_PACKAGES="$VELNOR_TEST_PACKAGES appstream groff-base man-db lintian shellcheck"

# The Windows build of the core (the windows preset): mingw-w64 with the
# posix thread model, static zlib for its tests (the decoder of the PNG
# files; the program's deflate is the carried zlib-ng), nasm for
# libjpeg-turbo's SIMD code, Pillow to make the program's icon file from its
# PNG pictures, Wine to run the cross-built tests, nsis for the installer
# (python3's zipfile packs the zip).
# shellcheck disable=SC2034
VELNOR_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev nasm
  python3-pil wine64 wine nsis python3"

# velnor_ensure_packages PACKAGE...: installs what is missing with apt-get
# when run as root; otherwise prints the exact command and fails.
velnor_ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || return 1
    apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
  else
    echo "These Debian packages are missing. Install them as root with:" >&2
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "(or, where sudo is not installed: su -c 'apt-get install --no-install-recommends ${missing[*]}')" >&2
    return 1
  fi
}
