#!/usr/bin/env bash
# The manual pages render without a single warning, under groff (its input
# encoding taken from the page's coding line, as man-db does) and man.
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
exit $failed
