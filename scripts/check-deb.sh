#!/usr/bin/env bash
# The Debian package's checks, run by scripts/run-tests.sh when their tools
# are installed:
#   scripts/check-deb.sh [--without-tests]
#   1. scripts/build-deb.sh --werror: the package, hardened, with the headless
#      tests (--without-tests: where they have just run on the normal build);
#   2. the upstream tarball made again from files of other times and modes;
#      lintian at its default level and at -I --pedantic: nothing to say (what
#      cannot apply outside Debian's archive is overridden in debian/, with why);
#   3. hardening-check: PIE, stack protector, fortify, RELRO and bindnow;
#   4. the packaged software-centre entry under appstreamcli, and the
#      package's own window test (debian/tests) on the unpacked program;
#   5. tests/install/deb_install_test.sh: a clean Debian 12 root gets the
#      package, shows the first screen, and loses every trace of it again.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "check-deb: $*" >&2; exit 1; }
step() { echo "check-deb: $* ($((SECONDS - started)) s)"; }
started=$SECONDS

build_options=(--werror)
case "${1:-}" in
  "") ;;
  --without-tests) build_options+=(--without-tests) ;;
  *) echo "usage: scripts/check-deb.sh [--without-tests]" >&2; exit 2 ;;
esac

log=$(mktemp --suffix=-build-deb.log)
scripts/build-deb.sh "${build_options[@]}" > "$log" 2>&1 || {
  tail -n 60 "$log" >&2
  fail "the package did not build (the whole log: $log)"
}
rm -f "$log"
package_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=build-deb/tesselyn_${package_version}_$arch.deb
step "built $deb, $(stat -c %s "$deb") bytes"

# The upstream tarball again from a copy whose files have other times and
# modes: the same bytes.
copy=$(mktemp -d)
cp -r "build-deb/tesselyn-${package_version%-*}" "$copy/"
find "$copy" -exec touch -d '2001-02-03 04:05' {} + && chmod -R go-rwx "$copy"
rm -rf "$copy/tesselyn-${package_version%-*}/obj-"*
scripts/orig-tarball.sh "$copy" "${package_version%-*}" "$copy/again.orig.tar.xz"
cmp -s "$copy/again.orig.tar.xz" "build-deb/tesselyn_${package_version%-*}.orig.tar.xz" ||
  fail "the upstream tarball is not reproducible"
rm -rf "$copy"
step "the upstream tarball is reproducible"

# lintian tells the superuser on stderr that it would rather not be run so.
# The package names its builder as maintainer (scripts/build-deb.sh), who on
# a machine without DEBEMAIL or a git identity is root at a local host name:
# lintian's checks of a reachable address are for uploads to Debian.
local_builder=bogus-mail-host,bogus-mail-host-in-debian-changelog,root-in-contact
for level in "" "-I --pedantic"; do
  # shellcheck disable=SC2086
  said=$(lintian $level --suppress-tags "$local_builder" "build-deb/tesselyn_${package_version}_$arch.changes" \
    2> >(grep -v 'running with root privileges' >&2)) || fail "lintian $level failed: $said"
  [ -z "$said" ] || fail "lintian ${level:-(default level)} reports:"$'\n'"$said"
done
step "lintian: nothing at the default level nor at -I --pedantic"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
hardening-check --nocfprotection "$unpacked/usr/bin/tesselyn" || fail "hardening-check finds the program unprotected"
appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/*.metainfo.xml ||
  fail "appstreamcli finds fault with the packaged metainfo"
step "hardening-check and appstreamcli"

# The package's own test of the program (autopkgtest), on the unpacked files.
PATH=$unpacked/usr/bin:$PATH AUTOPKGTEST_TMP=$unpacked debian/tests/window-session ||
  fail "debian/tests/window-session failed"

tests/install/deb_install_test.sh "$deb" "build-deb/tesselyn-${package_version%-*}/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/tools/replay_session"
step "installed into a clean Debian 12 root and removed"
