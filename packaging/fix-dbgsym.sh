#!/usr/bin/env bash
# Repairs the debug-symbol package CPack writes beside the .deb, so that it
# installs and checks as a Debian -dbgsym package does:
# - md5sums lists the files by their path in the package (CPack 3.25 writes
#   the absolute paths of its staging folder, which dpkg --verify and
#   debsums cannot find);
# - the .debug files are not executable, as dh_strip leaves them;
# - /usr/share/doc/<name>-dbgsym points to the main package's folder, which
#   holds the copyright and the changelog (the package depends on exactly
#   that version of it).
set -euo pipefail
ddeb="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"

dpkg-deb -R "$ddeb" "$root"
package="$(dpkg-deb -f "$ddeb" Package)"
main="${package%-dbgsym}"

find "$root/usr/lib/debug" -type f -name '*.debug' -exec chmod 0644 {} +
mkdir -p "$root/usr/share/doc"
ln -sfn "$main" "$root/usr/share/doc/$package"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"

dpkg-deb --root-owner-group -b "$root" "$work/fixed.ddeb" >/dev/null
mv "$work/fixed.ddeb" "$ddeb"
