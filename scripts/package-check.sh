#!/usr/bin/env bash
# Builds the Debian package (a build folder of its own, installed into /usr), checks it
# with lintian, unpacks it into a temporary root with dpkg -x and runs what it installed:
# clubmgr --version, clubmgr --init-db --demo in a temporary folder, and the examples,
# compiled against the installed headers through pkg-config and run against the device
# emulators.
set -euo pipefail
cd "$(dirname "$0")/.."
PKG_BUILD=${PKG_BUILD_DIR:-build-deb}
BUILD_DIR=$PKG_BUILD bash scripts/build.sh -DCMAKE_INSTALL_PREFIX=/usr -DCLUB_BUILD_TESTS=OFF -DCLUB_BUILD_BENCH=OFF
rm -f "$PKG_BUILD"/clubmgr_*.deb
(cd "$PKG_BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$PKG_BUILD"/clubmgr_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
lintian --fail-on error --no-tag-display-limit "$deb"

work=$(mktemp -d)
devsim_pid=""
cleanup() {
  if [ -n "$devsim_pid" ]; then kill "$devsim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
dpkg -x "$deb" "$root"
pcdir=$(dirname "$(find "$root" -name portlink.pc)")
libdir=$(dirname "$pcdir")
export LD_LIBRARY_PATH=$libdir

"$root/usr/bin/clubmgr" --version
(cd "$work" && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config "$root/usr/bin/clubmgr" --club club --init-db --demo)
test -s "$work/club/Volaro_Europe.mdb"

# The examples see only the unpacked package: its pkg-config files, headers and libraries.
cp -r examples "$work/examples"
PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir PKG_CONFIG_SYSROOT_DIR=$root make -s -C "$work/examples"

# The emulators on links in the work folder, driven through their control protocol; each
# READY line and each reply is read before going on.
coproc DEVSIM { exec "$PKG_BUILD/bin/devsim" raceclock="$work/clock" ringreader5="$work/reader" \
  trainclock="$work/train" handscan="$work/scanner"; }
devsim_pid=$DEVSIM_PID
for _ in 1 2 3 4; do
  read -r -t 20 line <&"${DEVSIM[0]}"
  echo "$line"
done
echo "@2 ring club 11223344 00001234 5A" >&"${DEVSIM[1]}"
read -r -t 20 line <&"${DEVSIM[0]}"
[[ $line == OK* ]] || { echo "devsim: $line"; exit 1; }

"$work/examples/clock_races" "$work/clock"
"$work/examples/read_ring" "$work/reader" | tee "$work/ring.out"
grep -q "ring identity 00001234, random code 5A" "$work/ring.out"
"$work/examples/train_flights" "$work/train"
"$work/examples/scanner_records" "$work/scanner"
echo quit >&"${DEVSIM[1]}"
wait "$devsim_pid" || true
devsim_pid=""
echo "Package checked."
