#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed.
# As root it installs what is missing with apt-get; otherwise it prints the exact command and fails.
#   tools/deps.sh                  the packages of the build and the tests
#   tools/deps.sh PACKAGE...       those and the named ones (tools/cross-test.sh's cross tools)
#   tools/deps.sh --libraries      prints the development packages of the libraries the code
#                                  builds against, one a line (a cross build's sysroot)
set -euo pipefail

# The libraries the code builds against (their -dev packages), for the host's processor here
# and for another one in a cross build's sysroot.
libraries=(
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev
  libcurl4-openssl-dev libsimdjson-dev nlohmann-json3-dev libsqlite3-dev
  libcpp-httplib-dev libssl-dev libgtest-dev libgmock-dev zlib1g-dev
)
if [[ "${1:-}" == --libraries ]]; then
  printf '%s\n' "${libraries[@]}"
  exit 0
fi

packages=(
  build-essential cmake pkg-config git ca-certificates openssl
  "${libraries[@]}" fonts-noto-cjk fonttools sqlite3
  librsvg2-bin googletest libbenchmark-dev
  xvfb xauth imagemagick matchbox-window-manager weston
  clang-14 libclang-rt-14-dev llvm-14
  # Packaging and its checks: dpkg-dev (dpkg-parsechangelog, and dpkg-shlibdeps with file for
  # CPack's .deb) and the validators of the package, its desktop entry and its AppStream file.
  dpkg-dev file lintian desktop-file-utils appstream
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages. Run as root:" >&2
  echo "  apt-get update && $cmd" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
