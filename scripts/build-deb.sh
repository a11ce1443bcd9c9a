#!/usr/bin/env bash
# Builds the Debian package from this tree with debhelper (debian/), the
# headless tests included, into build-deb/:
#   build-deb/tesselyn_<version>-1_amd64.deb   (and the source package beside it)
# The tree is copied first, so the build leaves it as it was.
#   scripts/build-deb.sh [--werror] [--without-tests]
#     --werror: warnings fail the build
#     --without-tests: only the program (DEB_BUILD_OPTIONS=nocheck), where
#       the same tests have just run on another build (scripts/run-tests.sh)
# Needs what scripts/setup-debian.sh --tests installs (debhelper, devscripts).
set -euo pipefail
cd "$(dirname "$0")/.."

flags_append=""
for option in "$@"; do
  case "$option" in
    --werror) flags_append=-Werror ;;
    --without-tests) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" ;;
    *) echo "usage: scripts/build-deb.sh [--werror] [--without-tests]" >&2; exit 2 ;;
  esac
done

for tool in dpkg-buildpackage dh dpkg-parsechangelog; do
  command -v "$tool" > /dev/null || { echo "build-deb: $tool not found (bash scripts/setup-debian.sh --tests installs it)" >&2; exit 1; }
done

version=$(sed -n 's/^project(Tesselyn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
if [ "${package_version%-*}" != "$version" ]; then
  echo "build-deb: debian/changelog is at $package_version but the program at $version;" \
       "add an entry first: dch -v $version-1" >&2
  exit 1
fi

out=build-deb
tree=$out/tesselyn-$version
rm -rf "$out"
mkdir -p "$tree"
# The files of the tree, new ones included, without build folders and other
# ignored files; a deleted file is left out.
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
else
  tar --exclude='./build*' --exclude=./out --exclude=node_modules -cf - . | tar -xf - -C "$tree"
fi
# The package names whoever builds it as its maintainer: DEBFULLNAME and
# DEBEMAIL, as dch takes them, else git's user.name and user.email, else the
# user on this machine. The project has no mail address of its own to put
# there.
name=${DEBFULLNAME:-$(git config user.name 2>/dev/null || true)}
email=${DEBEMAIL:-$(git config user.email 2>/dev/null || true)}
[ -n "$name" ] || name=$(getent passwd "$(id -un)" | cut -d: -f5 | cut -d, -f1)
name=${name:-$(id -un)}
email=${email:-$(id -un)@$(hostname --fqdn 2>/dev/null || hostname)}
case "$name$email" in
  *'|'* | *'<'* | *'>'*) echo "build-deb: a name or address with | < or >: $name <$email>" >&2; exit 1 ;;
esac
sed -i "s|^Maintainer: .*|Maintainer: $name <$email>|" "$tree/debian/control"
sed -i "s|^ -- .* <[^>]*>  | -- $name <$email>  |" "$tree/debian/changelog"

# The upstream tarball is the tree without its packaging.
scripts/orig-tarball.sh "$out" "$version" "$out/tesselyn_$version.orig.tar.xz"

export DEB_CFLAGS_APPEND=$flags_append DEB_CXXFLAGS_APPEND=$flags_append
(cd "$tree" && dpkg-buildpackage -us -uc -j"${JOBS:-$(nproc)}")

deb=$out/tesselyn_${package_version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
[ -f "$deb" ] || { echo "build-deb: no $deb was made" >&2; exit 1; }
echo "build-deb: $deb ($(stat -c %s "$deb") bytes)"
