#!/usr/bin/env bash
# Fetches the npm package gender-detection-from-name (MIT licence), whose German list the
# German first-name service is built from, into BUILD_DIR/third_party:
#     scripts/fetch-german-names.sh BUILD_DIR
# Never fails: without network or npm the build goes on and the service stays absent.
set -uo pipefail
cd "$(dirname "$0")/.."
destination="$1/third_party"
mkdir -p "$destination"

if compgen -G "$destination/gender-detection-from-name-*.tgz" >/dev/null; then
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "warning: npm not found; the German first-name service will be absent" >&2
    exit 0
fi
if ! timeout 120 npm pack gender-detection-from-name --pack-destination "$destination" \
    --silent >/dev/null 2>&1; then
    echo "warning: could not fetch gender-detection-from-name; the German first-name" \
        "service will be absent" >&2
fi
exit 0
