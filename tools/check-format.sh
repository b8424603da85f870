#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted by the root .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
find app host module tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror
