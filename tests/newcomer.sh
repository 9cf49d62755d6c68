#!/usr/bin/env bash
# The README's quick start as a newcomer takes it, on a Debian machine of
# their own: a fresh minimal Debian root (mmdebstrap, from this machine's own
# APT sources), the packages that the README's first command installs (with
# what they recommend, as apt install does), a clone of the checkout, and the
# README's two commands, run as a user of that machine; then again in a
# fresh clone with clang and nodejs added, as on many a desktop: a case that
# needs a tool that is there but not whole must leave itself out, not fail.
#
#   tests/newcomer.sh CHECKOUT
#
# Run as root (mmdebstrap's root mode). The clones are of the checkout's
# HEAD; the commands run with a newcomer's environment, not this one's (no
# CI, no MOSTRABYTE_WERROR). Exits non-zero where a step fails.
set -euo pipefail
checkout=$(realpath "${1:?usage: newcomer.sh CHECKOUT}")

# The README's own words: the packages after "sudo apt install" in its quick
# start, and the two commands to run in a clone.
quick=$(sed -n '/^## Quick start/,/^## [^Q]/p' "$checkout/README.md")
packages=$(sed -n 's/^sudo apt install //p' <<<"$quick")
packages=${packages%%$'\n'*}
mapfile -t commands < <(sed -n '/^Then, in a clone of this repository:/,/^```$/{s/^\(cmake [^#]*[^# ]\) *#.*$/\1/p}' <<<"$quick")
if [[ -z $packages || ${#commands[@]} -ne 2 ]]; then
  echo "newcomer: the README's quick start was not found" >&2
  exit 1
fi
both=$(printf '%s && ' "${commands[@]}")
both=${both% && }

sources=(/etc/apt/sources.list.d/*.sources)
[[ -e ${sources[0]} ]] || sources=(/etc/apt/sources.list)
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
root=$(mktemp -d)
trap 'rm -rf -- "$root"' EXIT

# In the root: a user, a clone, the commands as that user.
as_newcomer() { # CLONE
  printf '%s\n' "git clone --quiet --no-hardlinks '$checkout' \"\$1/home/newcomer/$1\"" \
    "chroot \"\$1\" chown -R newcomer: /home/newcomer/$1" \
    "chroot \"\$1\" runuser -u newcomer -- env -i HOME=/home/newcomer USER=newcomer LOGNAME=newcomer PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 sh -c 'cd ~/$1 && $both'"
}
hooks=(
  'chroot "$1" apt-get install -y -q '"$packages"
  'chroot "$1" useradd --create-home newcomer'
)
mapfile -t -O ${#hooks[@]} hooks < <(as_newcomer first)
hooks+=('chroot "$1" apt-get install -y -q clang nodejs')
mapfile -t -O ${#hooks[@]} hooks < <(as_newcomer second)
options=()
for hook in "${hooks[@]}"; do options+=(--customize-hook="$hook"); done

echo "newcomer: a fresh $suite root; apt install $packages; ${commands[*]}"
start=$SECONDS
mmdebstrap --variant=minbase --include=passwd "${options[@]}" "$suite" "$root/root" "${sources[0]}"
echo "newcomer: the README's commands passed in a fresh $suite root, and again with clang and nodejs ($((SECONDS - start)) s)"
