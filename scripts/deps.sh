#!/bin/sh
# Installs, from Debian's packages, what Quorvid needs to build and run;
# with --test also what the test suite needs. Safe to run again.
set -eu
want="g++ cmake make pkg-config libwxgtk3.2-dev libgtk-3-dev libglib2.0-dev libicu-dev libavformat-dev ffmpeg gettext wx3.2-i18n"
if [ "${1:-}" = "--test" ]; then
  want="$want googletest libgtest-dev xvfb xauth dbus dbus-x11 dunst libnotify-bin \
        locales xdotool x11-apps x11-utils imagemagick desktop-file-utils shared-mime-info fakeroot dpkg-dev strace \
        python3-gi gir1.2-atspi-2.0 gir1.2-glib-2.0 at-spi2-core libglib2.0-bin openbox python3-pyatspi \
        clang libclang-rt-dev parallel dosfstools openssh-server rsync lintian appstream man-db xdg-utils"
fi
missing=""
for p in $want; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
if [ "${1:-}" = "--test" ]; then
  # The number tests run under a German locale as well.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/; s/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    $SUDO locale-gen >/dev/null
  fi
fi
