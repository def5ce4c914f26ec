#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a scratch
# root and checks its files, its dependencies and that the renderer runs.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb="$(ls "$scratch"/out/shadix_*.deb)"

contents="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/shadix-render \
            ./usr/share/applications/org.shadix.Shadix.desktop \
            ./usr/share/metainfo/org.shadix.Shadix.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.shadix.Shadix.svg \
            ./usr/share/man/man1/shadix-render.1; do
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path"; exit 1; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q "libc6" <<<"$depends" || { echo "no libc6 in Depends: $depends"; exit 1; }
grep -q "libpng16-16" <<<"$depends" || { echo "no libpng in Depends (shadix-render writes PNG with it): $depends"; exit 1; }
if [[ -x "$build/src/shadix" ]]; then
  grep -q " ./usr/bin/shadix\$" <<<"$contents" || { echo "missing from the package: ./usr/bin/shadix"; exit 1; }
  grep -q "libqt6widgets6" <<<"$depends" || { echo "no Qt 6 Widgets in Depends: $depends"; exit 1; }
fi

dpkg-deb -x "$deb" "$scratch/root"
"$scratch/root/usr/bin/shadix-render" --version | grep -q "^shadix-render "
echo "package ok: $(basename "$deb")"
echo "Depends: $depends"
