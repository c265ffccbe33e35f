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
