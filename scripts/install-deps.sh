#!/usr/bin/env bash
# Installs the Debian packages that Quillmend needs, when missing:
#     scripts/install-deps.sh programs   building and running the programs (the main job)
#     scripts/install-deps.sh            that, and everything the tests and checks need
set -euo pipefail

# Building the programs and their data, and running them.
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6svg6-dev
    libsqlite3-dev
    qt6-tools-dev qt6-l10n-tools
    qtkeychain-qt6-dev
    xdg-utils
)

if [ "${1:-all}" != programs ]; then
    packages+=(
        sqlite3
        googletest libgtest-dev libgmock-dev
        clang libclang-rt-14-dev clang-format clang-tidy
        xvfb xauth
        appstream desktop-file-utils groff-base
        python3
        radicale vdirsyncer khard
        gnome-keyring dbus-daemon dbus-bin
    )
fi

# Fetching the German first-name list needs npm; a machine that has its own Node.js keeps it.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done

if ((${#missing[@]})); then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
