#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a scratch
# root and checks it as Debian would: its files, stripped binaries with the
# debug information in the -dbgsym package, compressed manual pages and
# changelog, the copyright file, its relations and description, and a
# lintian run without errors.  Last, the packaged renderer runs.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb="$(ls "$scratch"/out/shadix_*.deb)"
ddeb="$(ls "$scratch"/out/shadix-dbgsym_*.ddeb 2>/dev/null)" || fail "no debug package (shadix-dbgsym) was built"
window=false
[[ -x "$build/src/shadix" ]] && window=true

programs=(shadix-render)
$window && programs+=(shadix)

contents="$(dpkg-deb -c "$deb")"
expected=(./usr/share/applications/org.shadix.Shadix.desktop
          ./usr/share/metainfo/org.shadix.Shadix.metainfo.xml
          ./usr/share/icons/hicolor/scalable/apps/org.shadix.Shadix.svg
          ./usr/share/icons/hicolor/symbolic/apps/org.shadix.Shadix-symbolic.svg
          ./usr/share/mime/packages/org.shadix.Shadix.xml
          ./usr/share/doc/shadix/copyright
          ./usr/share/doc/shadix/changelog.gz)
for p in "${programs[@]}"; do
  expected+=("./usr/bin/$p" "./usr/share/man/man1/$p.1.gz")
done
module=""
built_module=""
for candidate in "$build"/lib/*/shadix/shadix-pictures.so "$build"/lib/shadix/shadix-pictures.so; do
  [[ -f "$candidate" ]] && built_module="${candidate#"$build"/}" && break
done
if [[ -n "$built_module" ]]; then
  module="usr/$built_module"
  expected+=("./$module")
fi
for size in 16 24 32 48 64 128 256 512; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/org.shadix.Shadix.png")
done
for path in "${expected[@]}"; do
  grep -q " $path\$" <<<"$contents" || fail "missing from the package: $path"
done

dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root"

# Compressed as Debian wants it: gzip at level 9 (XFL byte 2), with no file
# name and no time stamp in the header, so rebuilds give the same bytes.
for gz in "$root"/usr/share/man/man1/*.gz "$root"/usr/share/doc/shadix/changelog.gz; do
  gzip -t "$gz" || fail "not a gzip file: $gz"
  read -r flags m1 m2 m3 m4 xfl < <(od -An -tu1 -j3 -N6 "$gz")
  (( (flags & 8) == 0 && m1 + m2 + m3 + m4 == 0 && xfl == 2 )) ||
    fail "not compressed with gzip -9n: $gz (flags $flags, time $m1 $m2 $m3 $m4, xfl $xfl)"
done
first_entry="$(zcat "$root/usr/share/doc/shadix/changelog.gz" | sed -n 1p)"
[[ "$first_entry" == "shadix ($(dpkg-deb -f "$deb" Version)) "* ]] ||
  fail "the changelog's first entry is not this version: $first_entry"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$root/usr/share/doc/shadix/copyright" || fail "copyright is not in the machine-readable format"
grep -qx "License: Expat" "$root/usr/share/doc/shadix/copyright" || fail "copyright does not grant the MIT (Expat) licence"
grep -q "<project_license>MIT</project_license>" "$root/usr/share/metainfo/org.shadix.Shadix.metainfo.xml" ||
  fail "the metainfo names no project licence"

# The newest release in the metainfo is the changelog's first entry: the
# same version on the same day.
changelog_day="$(zcat "$root/usr/share/doc/shadix/changelog.gz" | sed -n 's/^ -- .*  \(.*\)$/\1/p' | head -1)"
changelog_day="$(date -u -d "$changelog_day" +%F)"
release="$(grep -o '<release version="[^"]*" date="[^"]*"' "$root/usr/share/metainfo/org.shadix.Shadix.metainfo.xml" | head -1)"
[[ "$release" == "<release version=\"$(dpkg-deb -f "$deb" Version)\" date=\"$changelog_day\"" ]] ||
  fail "the metainfo's newest release ($release) is not the changelog's ($(dpkg-deb -f "$deb" Version) on $changelog_day)"

# Each icon is a PNG of its folder's size.
for size in 16 24 32 48 64 128 256 512; do
  kind="$(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.shadix.Shadix.png")"
  [[ "$kind" == "PNG image data, $size x $size,"* ]] || fail "the ${size}x${size} icon is $kind"
done

# The record's type: a file manager that reads the installed MIME database
# sees a record by its extension and by its first line.
mime="$scratch/mime"
mkdir -p "$mime/mime/packages"
cp "$root/usr/share/mime/packages/org.shadix.Shadix.xml" "$mime/mime/packages/"
update-mime-database "$mime/mime" >/dev/null 2>&1
printf '# Shadix drawing record\nsize=10x10\nVer@1,1\n' >"$scratch/record.txt"
printf 'size=10x10\nVer@1,1\n' >"$scratch/record.shadix"
for f in "$scratch/record.txt" "$scratch/record.shadix"; do
  type="$(XDG_DATA_HOME="$mime" XDG_DATA_DIRS="$mime:/usr/share" XDG_CURRENT_DESKTOP= xdg-mime query filetype "$f")"
  [[ "$type" == text/x-shadix-record ]] || fail "xdg-mime takes $(basename "$f") for $type"
done
grep -q "^MimeType=text/x-shadix-record;" "$root/usr/share/applications/org.shadix.Shadix.desktop" ||
  fail "the desktop entry does not open drawing records"

# Stripped binaries; each one's debug information is in the -dbgsym package
# under its build id.
ddeb_contents="$(dpkg-deb -c "$ddeb")"
elves=()
for p in "${programs[@]}"; do elves+=("usr/bin/$p"); done
[[ -n "$module" ]] && elves+=("$module")
for p in "${elves[@]}"; do
  bin="$root/$p"
  kind="$(file -b "$bin")"
  [[ "$kind" == *", stripped"* ]] || fail "$p is not stripped: $kind"
  sections="$(LC_ALL=C readelf -S -W "$bin")"
  ! grep -q " \.debug_" <<<"$sections" || fail "$p still holds .debug sections"
  # Built hardened as Debian's packages are: PIE, full RELRO with immediate
  # binding, stack protection and the checked string and memory calls.  The
  # picture module's few such calls copy into buffers whose size is known
  # only at run time, which no checked call can see, so its calls are left
  # out of the check.  Control-flow protection needs every linked object
  # built with it (Qt's are not) and is not checked either.
  checks=(--nocfprotection)
  [[ "$p" == "$module" ]] && checks+=(--nofortify)
  hardening-check --quiet "${checks[@]}" "$bin" >"$scratch/hardening" 2>&1 ||
    fail "$p is not hardened: $(tr '\n' ' ' <"$scratch/hardening")"
  id="$(LC_ALL=C readelf -n "$bin" | sed -n 's/.*Build ID: *//p')"
  [[ -n "$id" ]] || fail "$p has no build id"
  grep -q " ./usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug\$" <<<"$ddeb_contents" ||
    fail "no debug information for $p (build id $id) in $(basename "$ddeb")"
done

if $window; then
  grep -qx "StartupWMClass=org.shadix.Shadix" "$root/usr/share/applications/org.shadix.Shadix.desktop" ||
    fail "the desktop entry does not name the window class org.shadix.Shadix"
fi

depends="$(dpkg-deb -f "$deb" Depends)"
recommends="$(dpkg-deb -f "$deb" Recommends)"
grep -q "libc6" <<<"$depends" || fail "no libc6 in Depends: $depends"
grep -q "libpng16-16" <<<"$depends" || fail "no libpng in Depends (shadix-render writes PNG with it): $depends"
if $window; then
  grep -q "libqt6widgets6" <<<"$depends" || fail "no Qt 6 Widgets in Depends: $depends"
  grep -qw "qt6-wayland" <<<"$recommends" || fail "no qt6-wayland in Recommends: $recommends"
  # The desktop entry claims TIFF and WebP: their readers must come along.
  if grep -Eq '^MimeType=.*image/(tiff|webp)' "$root/usr/share/applications/org.shadix.Shadix.desktop"; then
    grep -qw "qt6-image-formats-plugins" <<<"$recommends" ||
      fail "the desktop entry claims TIFF or WebP, but qt6-image-formats-plugins is not in Recommends: $recommends"
  fi
fi

# The summary stands alone on the Description line; the long description
# below it does not repeat it, and each line is indented by exactly one
# space (two would make it preformatted text).
description="$(dpkg-deb -f "$deb" Description)"
summary="$(head -1 <<<"$description")"
long="$(tail -n +2 <<<"$description")"
[[ -n "$summary" && -n "$long" ]] || fail "no summary or no long description: $description"
[[ "$(head -1 <<<"$long")" != " $summary" ]] || fail "the long description repeats the summary"
while IFS= read -r line; do
  [[ "$line" =~ ^\ [^\ ] ]] || fail "description line not indented by one space: '$line'"
done <<<"$long"

# The debug package lists its files by their paths in the package, and
# shares the main package's documentation folder.
ddeb_root="$scratch/ddeb"
dpkg-deb -R "$ddeb" "$ddeb_root"
(cd "$ddeb_root" && md5sum --quiet -c DEBIAN/md5sums) || fail "the debug package's md5sums do not match its files"
[[ "$(readlink "$ddeb_root/usr/share/doc/shadix-dbgsym")" == shadix ]] ||
  fail "the debug package's /usr/share/doc/shadix-dbgsym does not point to shadix"

# lintian: no errors on either package.  Its warnings and notes are printed
# for the log.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps installs it)"
report="$(lintian --display-info "$deb" "$ddeb" 2>&1 || true)"
[[ -z "$report" ]] || echo "$report"
! grep -q "^E: " <<<"$report" || fail "lintian reports errors"
# A private module needs no ldconfig run in the maintainer scripts.
! grep -q "maintscript-calls-ldconfig" <<<"$report" || fail "the package runs ldconfig for a private module"

"$root/usr/bin/shadix-render" --version | grep -q "^shadix-render "
if $window; then
  "$root/usr/bin/shadix" --version | grep -qx "shadix $(dpkg-deb -f "$deb" Version)" || fail "shadix --version"
fi
# The packaged renderer finds the packaged picture module beside it and
# replays a picture to its own bytes.
if [[ -n "$module" ]]; then
  "$root/usr/bin/shadix-render" --size 40x30 from=clNavy to=clYellow Rect@20,10 --output "$scratch/p.png"
  [[ "$("$root/usr/bin/shadix-render" "image=$scratch/p.png" --crc)" == \
     "$("$root/usr/bin/shadix-render" --size 40x30 from=clNavy to=clYellow Rect@20,10 --crc)" ]] ||
    fail "the packaged renderer does not replay a picture"
fi
echo "package ok: $(basename "$deb") and $(basename "$ddeb")"
echo "Installed-Size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $depends"
echo "Recommends: $recommends"
