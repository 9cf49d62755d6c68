#!/usr/bin/env bash
# The manual pages render without a single warning, under groff (its input
# encoding taken from the page's coding line, as man-db does) and man; and,
# as man shows them at 60, 80 and 100 columns, no word is split by
# hyphenation, whose English rules would split Italian words, names and data.
set -u
failed=0
for page in "$@"; do
  warnings=$(groff -k -man -ww -z "$page" 2>&1)
  if command -v man >/dev/null; then
    warnings+=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  fi
  if [[ -n $warnings ]]; then
    printf 'FAIL: %s:\n%s\n' "$page" "$warnings" >&2
    failed=1
  fi
done
if command -v man >/dev/null && command -v python3 >/dev/null; then
  python3 "$(dirname "$0")/man-splits.py" "$@" || failed=1
fi
exit $failed
