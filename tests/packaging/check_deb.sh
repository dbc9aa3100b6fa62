#!/usr/bin/env bash
# check_deb.sh CPACK BUILD_DIR VERSION: packs the built tree as a .deb into a temporary
# folder, unpacks it and checks what an installed system would get. cpack's own
# "preinstall" step only finds the tree up to date, as ctest runs after the build.
set -euo pipefail
cpack=$1 build=$2 version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/kvx-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/kvxdesk_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kvxdesk_*.deb, got: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = kvxdesk ] || fail "package name is not kvxdesk"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() { # PACKAGE: named (without alternatives) in Depends
  tr ',' '\n' <<<"$depends" | awk -v p="$1" '$1 == p { found = 1 } END { exit !found }'
}

root=$work/root
dpkg-deb -x "$deb" "$root"

# Only the two programs: no test or benchmark binaries.
programs=$(cd "$root/usr/bin" && ls | sort | tr '\n' ' ')
[ "$programs" = "kvxctl kvxdesk " ] || fail "usr/bin holds: $programs"

# kvxctl's commands beyond the text ones are in a module it loads from the library folder.
modules=$(find "$root/usr/lib" -name libkvxctl-commands.so 2>/dev/null)
[ -n "$modules" ] || fail "no libkvxctl-commands.so under usr/lib"

# Every shared library the programs (and the module) need must come through a declared
# dependency, or the package installs on a machine that cannot start it.
for exe in "$root"/usr/bin/* $modules; do
  for soname in $(objdump -p "$exe" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(env -u LD_LIBRARY_PATH ldd "$exe" | awk -v l="$soname" '
      $1 == l { print $3 }
      $1 ~ /^\// && substr($1, length($1) - length(l)) == "/" l { print $1 }')
    [ -n "$path" ] && [ "$path" != "not" ] || fail "$(basename "$exe"): $soname not found"
    owner=""
    for p in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr${path}"; do
      owner=$(dpkg -S "$p" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || fail "$(basename "$exe"): no Debian package holds $path"
    depends_on "$owner" || fail "$(basename "$exe") needs $soname from $owner, which Depends ($depends) lacks"
  done
done

export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
out=$(env -u LD_LIBRARY_PATH "$root/usr/bin/kvxctl" amount-cn 1) || fail "installed kvxctl failed"
[ "$out" = "壹元整" ] || fail "kvxctl amount-cn 1 printed '$out'"
# A command of the module, found from the installed program.
out=$(env -u LD_LIBRARY_PATH "$root/usr/bin/kvxctl" date-cells --no-caption 2008-6-13 2008-06-05) \
  || fail "installed kvxctl date-cells failed"
[ "$out" = "$(printf '2008\t6\t5')" ] || fail "kvxctl date-cells printed '$out'"

desktop=$root/usr/share/applications/kvxdesk.desktop
[ -f "$desktop" ] || fail "no usr/share/applications/kvxdesk.desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = kvxdesk ] || fail "desktop Name is '$(entry Name)'"
[ "$(entry 'Name\[zh_CN\]')" = "票据打印" ] || fail "desktop Name[zh_CN] is '$(entry 'Name\[zh_CN\]')'"
[ "$(entry Categories)" = "Office;Finance;" ] || fail "desktop Categories is '$(entry Categories)'"
exec_name=$(entry Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$exec_name" ] || fail "desktop Exec '$exec_name' is not an installed program"
icon=$(entry Icon)
icons=$(find "$root/usr/share/icons/hicolor" -path "*/apps/$icon.*" \( -name '*.png' -o -name '*.svg' \) 2>/dev/null)
[ -n "$icons" ] || fail "no icon '$icon' under usr/share/icons/hicolor"
for f in $icons; do
  case $f in
    */scalable/apps/*.svg) grep -q '<svg' "$f" || fail "$f is not an SVG" ;;
    */apps/*.png) [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$f is not a PNG" ;;
    *) fail "icon in an unexpected place: $f" ;;
  esac
done
# The manual the help menu opens: found by the program beside bin/ as share/kvxdesk/manual.
manual=$root/usr/share/kvxdesk/manual
[ -f "$manual/index.html" ] || fail "no usr/share/kvxdesk/manual/index.html"
ls "$manual"/images/*.png >/dev/null 2>&1 || fail "the manual has no pictures"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
fi
echo "check_deb: $(basename "$deb") ok"
