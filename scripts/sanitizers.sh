#!/usr/bin/env bash
# Builds and runs the tests under AddressSanitizer+UBSan, then under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/test.sh asan
scripts/test.sh tsan
