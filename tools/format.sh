#!/bin/sh
# Formats the C++ sources with the repository's .clang-format; with --check changes nothing and
# fails, naming each file, when one is not formatted. The fast lane runs the check.
# Usage: tools/format.sh [--check]
set -eu
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
    echo "format.sh: clang-format is missing; tools/install-deps.sh --test installs it" >&2
    exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find src tests bench tools -name '*.cpp' -o -name '*.h')
fi
case "${1:-}" in
--check)
    # One line per file that is not formatted, not clang-format's every changed line.
    failed=$(echo "$files" | xargs clang-format --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
    if [ -n "$failed" ]; then
        echo "format.sh: not formatted (run tools/format.sh, or the build's format target):" $failed >&2
        exit 1
    fi
    ;;
"") echo "$files" | xargs clang-format -i ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac
