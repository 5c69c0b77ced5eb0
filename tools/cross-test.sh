#!/usr/bin/env bash
# Builds the app and its tests for another processor with Debian's cross compilers, and runs
# the tests under qemu's user-mode emulation. Only arm64 (aarch64) so far: the phones that
# run Linux.
#
# The libraries come from Debian's packages for that processor, downloaded by name with apt
# and unpacked into a sysroot of this script's own (build-arm64-sysroot/). Nothing is
# installed for that processor on the host, and the host's apt sources, architectures and
# package database are left alone: apt runs with a state, cache and package database of its
# own, over the host's sources. Every program the tests start (the app, the results server,
# the seed generator) goes through the emulator (CMAKE_CROSSCOMPILING_EMULATOR), so no binfmt
# registration is needed.
#
#   tools/cross-test.sh arm64                    build build-arm64/ and run every test
#   tools/cross-test.sh arm64 -- CTEST_ARGS...   extra arguments for ctest (-R NAME, say)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: tools/cross-test.sh arm64 [-- CTEST_ARGS...]" >&2; exit 2; }
[[ "${1:-}" == arm64 ]] || usage
shift
arch=arm64 triplet=aarch64-linux-gnu
ctest_args=()
if [[ $# -gt 0 ]]; then
  [[ "$1" == -- ]] || usage
  shift
  ctest_args=("$@")
fi

tools/deps.sh "crossbuild-essential-$arch" qemu-user-static
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
top=$PWD
sysroot_dir=$top/build-$arch-sysroot
sysroot=$sysroot_dir/root
build=$top/build-$arch

# The sysroot: the libraries' development packages, with the C library's and the C++
# library's, and everything they depend on, for the one processor.
packages=($(tools/deps.sh --libraries) libc6-dev libstdc++-12-dev)
# It is made again when the list, the release, its place (its package database names it) or
# this script changes.
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
wanted="${packages[*]} $release $sysroot $(sha256sum tools/cross-test.sh | cut -c1-16)"
if [[ ! -f "$sysroot_dir/made-of" || "$(cat "$sysroot_dir/made-of")" != "$wanted" ]]; then
  echo "Making the $arch sysroot in $sysroot_dir"
  rm -rf "$sysroot_dir"
  apt_dir=$sysroot_dir/apt
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/status"  # nothing installed: apt fetches every dependency
  apt_options=(-o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/status"
               -o "Dir::Cache=$apt_dir/cache" -o "APT::Architecture=$arch"
               -o "APT::Architectures::=$arch" -o "Debug::NoLocking=1")
  apt-get "${apt_options[@]}" -qq update
  apt-get "${apt_options[@]}" -qq -y --no-install-recommends install --download-only \
    "${packages[@]}" >/dev/null
  debs=("$apt_dir"/cache/archives/*.deb)
  echo "Unpacking ${#debs[@]} packages"

  # A package database of the sysroot's own, for dpkg-shlibdeps (CPack's package
  # dependencies): which package each library comes from, with the package's shlibs and
  # symbols files. It lists the files under the sysroot's path, where the build finds them.
  admin=$sysroot_dir/dpkg
  mkdir -p "$sysroot" "$admin/info" "$admin/updates"
  : >"$admin/status"
  echo 1 >"$admin/info/format"  # info files named package:architecture, as dpkg has them now
  printf '%s\n' "$(dpkg --print-architecture)" "$arch" >"$admin/arch"
  for deb in "${debs[@]}"; do
    dpkg-deb -x "$deb" "$sysroot"
    name=$(dpkg-deb -f "$deb" Package)
    multi=$(dpkg-deb -f "$deb" Multi-Arch)
    [[ "$multi" == same ]] && name="$name:$arch"
    { dpkg-deb -f "$deb"; echo "Status: install ok installed"; echo; } >>"$admin/status"
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's#^\./#/#' -e 's#/$##' -e '/^$/d' \
      -e "s#^#$sysroot#" >"$admin/info/$name.list"
    control=$(mktemp -d)
    dpkg-deb -e "$deb" "$control"
    for f in shlibs symbols; do
      [[ -f "$control/$f" ]] && cp "$control/$f" "$admin/info/$name.$f"
    done
    rm -rf "$control"
  done

  # Only what a build reads stays: libraries, headers and the packages' pkg-config and CMake
  # files. Programs, configuration and data go, so that an emulated program that starts a
  # shell, or reads /etc/fonts or a font, gets the host's (the same Debian release).
  for entry in "$sysroot"/* "$sysroot"/usr/*; do
    case "${entry#"$sysroot"/}" in
      usr | lib | usr/lib | usr/include | usr/share) ;;
      *) rm -rf "$entry" ;;
    esac
  done
  # A library's development link may name its target by an absolute path (libz.so ->
  # /lib/.../libz.so.1.2.13): pointed there, outside the sysroot, it dangles, and the linker
  # would quietly take the static archive beside it instead. Each is made relative, so that it
  # names the sysroot's own file.
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
  done < <(find "$sysroot" -type l -lname '/*' -print0)
  mkdir "$sysroot/usr/bin"  # empty: SDL2's CMake files check that it is there
  for entry in "$sysroot"/usr/share/*; do
    case "${entry##*/}" in
      pkgconfig | cmake) ;;
      *) rm -rf "$entry" ;;
    esac
  done
  rm -rf "$apt_dir/cache"
  echo "$wanted" >"$sysroot_dir/made-of"
fi

echo "Building the $arch build in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$triplet.cmake \
  -DLUMBORA_SYSROOT="$sysroot" -DLUMBORA_DPKG_ADMINDIR="$sysroot_dir/dpkg" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBORA_TESTS=ON -DLUMBORA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "${ctest_args[@]}"
