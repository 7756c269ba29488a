#!/usr/bin/env bash
# Installs the Debian packages Norvanta needs when any is missing (apt-get as root, sudo otherwise).
#   install-deps.sh         build and run
#   install-deps.sh --test  also the test peers (sshd, Xvfb, a tray, a session bus)
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev fonts-material-design-icons-iconfont
          openssh-client libnotify-bin)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(googletest libgtest-dev openssh-server xvfb trayer xdotool imagemagick x11-utils dbus-daemon
               dbus-x11 procps openbox locales)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    sudo=()
else
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
