#!/usr/bin/env bash
# Checks an installed tree: the two programs and their manual pages are
# there, under their lower-case names too, and the programs work from an
# empty folder elsewhere.
#
#   install-check.sh install BUILD_DIR [EMULATOR...]
#                                        cmake --install into a fresh prefix;
#                                        the programs run through EMULATOR
#   install-check.sh deb PACKAGE.deb     the package's content, unpacked
set -u
export LC_ALL=C
golden=$(cd "$(dirname "$0")/golden" && pwd)
root=$(mktemp -d) || exit 2
trap 'rm -rf -- "$root"' EXIT
failed=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failed=1
}

emulator=()
case ${1-} in
  install)
    cmake --install "$2" --prefix "$root/usr" >/dev/null || fail "cmake --install"
    emulator=("${@:3}") ;;
  deb)
    dpkg-deb -c "$2" | awk '{print $NF}' | sed 's|^\./||' | sort >"$root/content"
    dpkg-deb -x "$2" "$root" || fail "dpkg-deb -x"
    ;;
  *) echo "usage: install-check.sh install BUILD_DIR | deb PACKAGE.deb" >&2; exit 2 ;;
esac

# A package has its manual pages compressed, and the licence as its
# copyright file.
if [[ $1 == deb ]]; then
  man=.gz licence=usr/share/doc/mostrabyte/copyright
else
  man='' licence=usr/share/doc/Mostrabyte/LICENSE
fi
for file in usr/bin/Mostrabyte usr/bin/Preparadati "$licence" \
            usr/share/man/{,it/}man1/{Mostrabyte,Preparadati}.1$man; do
  [[ -f $root/$file ]] || fail "$file is not installed"
  if [[ -f $root/content ]] && ! grep -qx "$file" "$root/content"; then
    fail "$file is not in the package"
  fi
done

# The lower-case names are links to the programs and their pages.
for link in usr/bin/mostrabyte usr/bin/preparadati \
            usr/share/man/{,it/}man1/{mostrabyte,preparadati}.1$man; do
  target=${link/mostrabyte/Mostrabyte}
  target=${target/preparadati/Preparadati}
  if [[ ! -L $root/$link || $(readlink -- "$root/$link") != "${target##*/}" ]]; then
    fail "$link is not a link to ${target##*/}"
  fi
done
# (Debian compresses a document of some size.)
if [[ $1 == deb ]] && ! grep -qxE 'usr/share/doc/mostrabyte/README.md(.gz)?' "$root/content"; then
  fail "the package's doc folder lacks README.md"
fi
if [[ $1 == deb ]] && ! grep -qxE 'usr/share/doc/mostrabyte/LEGGIMI.md(.gz)?' "$root/content"; then
  fail "the package's doc folder lacks LEGGIMI.md"
fi

mkdir "$root/work" && cd "$root/work" || exit 2
for program in mostrabyte preparadati; do
  "${emulator[@]}" "$root/usr/bin/$program" --version >"$root/out" ||
    fail "$program --version exit status $?"
  [[ $(cat "$root/out") == ?"${program:1} "[0-9]* ]] || fail "$program --version wrote $(cat -v "$root/out")"
done
"${emulator[@]}" "$root/usr/bin/Preparadati" >"$root/out" || fail "Preparadati exit status $?"
cmp -s "$root/out" "$golden/generated.out" || fail "Preparadati wrote $(cat -v "$root/out")"
"${emulator[@]}" "$root/usr/bin/Mostrabyte" 5 >"$root/out" || fail "Mostrabyte 5 exit status $?"
cmp -s "$root/out" "$golden/dump-5.out" || fail "Mostrabyte 5 differs from dump-5.out"
exit $failed
