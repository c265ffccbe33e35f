# SPDX-License-Identifier: MIT
# Sourced by ./play and ./test: installs the Debian packages the build needs when they are missing.
# The list is what playing needs (./play); ./test names the test and benchmark libraries and its
# own tools as arguments. Root installs directly; anyone else goes through sudo.
baize_ensure_deps() {
  local want=(cmake g++ make pkg-config libsdl2-dev libpng-dev "$@")
  local missing=()
  local p
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "error: packages ${missing[*]} are missing and sudo is not available; install them as root." >&2
      return 1
    fi
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" || {
    echo "error: could not install ${missing[*]} with apt-get." >&2
    return 1
  }
}

baize_jobs() {
  local n
  n=${BAIZE_JOBS:-$(nproc 2>/dev/null || echo 2)}
  echo "$n"
}

# A build folder whose CMake cache was made for another place (the checkout was moved or copied:
# the cache names the old source folder, or the old build folder) stops CMake with an error. For
# each BUILD folder of SOURCE that has such a cache, the cache and CMake's own files in it are
# removed, so that the next configure starts afresh; the line it prints says so.
# Usage: baize_fresh_cache SOURCE BUILD...
baize_fresh_cache() {
  local src build cache home made
  src=$(cd "$1" && pwd -P)
  shift
  for build in "$@"; do
    [ -d "$src/$build" ] || [ -d "$build" ] || continue
    case $build in /*) ;; *) build=$src/$build ;; esac
    cache=$build/CMakeCache.txt
    [ -f "$cache" ] || continue
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache" | head -n 1)
    made=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache" | head -n 1)
    if [ "$(baize_real_dir "$home")" != "$src" ] ||
      [ "$(baize_real_dir "$made")" != "$(baize_real_dir "$build")" ]; then
      echo "$build was configured for ${home:-another folder}: configuring it afresh"
      rm -rf "$cache" "$build/CMakeFiles"
    fi
  done
}

# The folder with its links resolved, or the name as it is when there is no such folder.
baize_real_dir() {
  if [ -n "$1" ] && [ -d "$1" ]; then (cd "$1" && pwd -P); else printf '%s\n' "$1"; fi
}
