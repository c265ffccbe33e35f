# SPDX-License-Identifier: MIT
# Sourced by ./play --web and ./test: builds the web page and the table for node with Debian's
# emscripten (preset "web", build-web/), from the data set of the native release build.
baize_web_build() {
  local jobs=$1
  baize_ensure_deps emscripten
  # Debian's emscripten runs its JavaScript tools with Debian's node modules.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  [ -f build-release/dataset/ROULETTE.EGC ] || {
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
  }
  baize_web_no_streams || return 1
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
}

# One C++ stream brings libc++'s whole locale into the page's module, about 43 KB of its gzipped
# 200,000 bytes (docs/web.md, "Asyncify"): the library code reads and writes files with stdio.
baize_web_no_streams() {
  local found
  found=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(fstream|sstream|iostream|istream|ostream|iomanip|strstream|syncstream|spanstream|locale|regex)>' src || true)
  if [ -n "$found" ]; then
    echo "error: C++ streams in the library code (they bring the locales into the web page; see" \
      "docs/web.md, \"Asyncify\"; use stdio):" >&2
    echo "$found" >&2
    return 1
  fi
}

# puppeteer-core for the browser level, in build-web/npm (never installed globally).
baize_web_puppeteer() {
  if [ ! -f build-web/npm/node_modules/puppeteer-core/package.json ]; then
    # Debian's npm only when no npm came with the node that is installed.
    command -v npm >/dev/null 2>&1 || baize_ensure_deps npm
    echo "Installing puppeteer-core 24 into build-web/npm"
    mkdir -p build-web/npm
    npm install --prefix build-web/npm --no-audit --no-fund --no-save --loglevel=error \
      puppeteer-core@24 || {
      echo "error: could not install puppeteer-core with npm." >&2
      return 1
    }
  fi
}
