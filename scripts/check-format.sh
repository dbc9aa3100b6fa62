#!/usr/bin/env bash
# Fails when a tracked C++ file differs from .clang-format (the generated pinyin table
# is left as its generator writes it). Without a git checkout there is nothing to check.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: not a git checkout, nothing checked"
  exit 0
fi
# Tracked and new files as they stand in the working tree (a moved file is checked
# where it is now).
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' \
  | grep -v '^text/pinyintable\.cpp$' | sort -u | while read -r f; do [[ -f $f ]] && echo "$f"; done)
clang-format --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files follow .clang-format"
