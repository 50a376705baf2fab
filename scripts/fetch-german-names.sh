#!/usr/bin/env bash
# Fetches the npm package gender-detection-from-name (MIT licence), whose German list the
# German first-name service is built from, into BUILD_DIR/third_party:
#     scripts/fetch-german-names.sh BUILD_DIR
# Only the version pinned below is fetched, and only a tarball whose SHA-512 is the one
# pinned with it is kept; the build checks the hash again before it reads the tarball
# (apps/germannames/CMakeLists.txt reads both lines from here).
# Never fails: without network or npm the build goes on and the service stays absent.
set -uo pipefail
cd "$(dirname "$0")/.."

readonly package_name=gender-detection-from-name
readonly package_version=1.11.5
readonly package_sha512=ee58bcf7a499956296e5c2630a49163e71436a11d8a7b1881bf785c36cf492f083a3bb15991a0566a3026479d0b4ad03e57fd141a6e824e1229f807171c84a44

destination="$1/third_party"
tarball="$destination/$package_name-$package_version.tgz"
mkdir -p "$destination"

hash_of() {
    sha512sum -- "$1" | cut -d' ' -f1
}

if [ -f "$tarball" ] && [ ! -L "$tarball" ]; then
    if [ "$(hash_of "$tarball")" = "$package_sha512" ]; then
        exit 0
    fi
    echo "warning: $tarball is not the pinned package (its SHA-512 differs); fetching it" \
        "again" >&2
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "warning: npm not found; the German first-name service will be absent" >&2
    exit 0
fi

# Fetched into a folder of its own and moved into place only once its hash is right, so that
# a broken or altered download never lies where the build looks.
download=$(mktemp -d "$destination/download.XXXXXX") || exit 0
trap 'rm -rf "$download"' EXIT
if ! timeout 120 npm pack "$package_name@$package_version" --ignore-scripts \
    --pack-destination "$download" --silent >/dev/null 2>&1; then
    echo "warning: could not fetch $package_name $package_version; the German first-name" \
        "service will be absent" >&2
    exit 0
fi
fetched="$download/$package_name-$package_version.tgz"
if [ ! -f "$fetched" ] || [ -L "$fetched" ]; then
    echo "warning: npm gave no $package_name-$package_version.tgz; the German first-name" \
        "service will be absent" >&2
    exit 0
fi
if [ "$(hash_of "$fetched")" != "$package_sha512" ]; then
    echo "warning: the fetched $package_name $package_version does not have the pinned" \
        "SHA-512; it is not used, and the German first-name service will be absent" >&2
    exit 0
fi
mv -f -- "$fetched" "$tarball"
exit 0
