# SPDX-License-Identifier: MIT
# Sourced by ./play --web and ./test: builds the web page and the table for node with Debian's
# emscripten (preset "web", build-web/), from the data set of the native release build.
baize_web_build() {
  local jobs=$1
  baize_ensure_deps emscripten brotli terser
  # Debian's emscripten runs its JavaScript tools with Debian's node modules.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  [ -f build-release/dataset/ROULETTE.EGC ] || {
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
  }
  baize_web_no_streams || return 1
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs" || return 1
  baize_web_site build-web/bin build-release/dataset/web build-web/site
}

# The page as a folder for any static host (docs/web.md, "The site"): the page's files from BIN,
# its icons from the data set's ICONS, the manifest, and the service worker with this build's id
# (a hash of every other file) and file list written in; a gzip and a brotli copy beside each.
# Usage: baize_web_site BIN ICONS SITE
baize_web_site() {
  local bin=$1 icons=$2 site=$3 page=src/hosts/web/page f id list
  local files=(index.html baize-page.js baize-page.css baize-web.js baize-web.wasm baize-web.data
    baize.webmanifest baize-192.png baize-512.png)
  [ -f "$icons/baize-192.png" ] && [ -f "$icons/baize-512.png" ] || {
    echo "error: no web icons in $icons (the native data set builder draws them)" >&2
    return 1
  }
  rm -rf "$site.tmp"
  mkdir -p "$site.tmp"
  for f in index.html baize-page.js baize-page.css baize-web.js baize-web.wasm baize-web.data; do
    cp "$bin/$f" "$site.tmp/$f" || return 1
  done
  cp "$page/baize.webmanifest" "$icons/baize-192.png" "$icons/baize-512.png" "$site.tmp/" || return 1
  id=$(cd "$site.tmp" && sha256sum "${files[@]}" | sha256sum | cut -c1-16)
  list=$(printf "'./', " && printf "'%s', " "${files[@]}")
  sed -e "s|@BAIZE_BUILD_ID@|$id|" -e "s|@BAIZE_FILES@|${list%, }|" "$page/baize-sw.js" \
    >"$site.tmp/baize-sw.js" || return 1
  for f in "${files[@]}" baize-sw.js; do
    gzip -9 -k -n "$site.tmp/$f" && brotli -q 11 -k "$site.tmp/$f" || return 1
  done
  rm -rf "$site"
  mv "$site.tmp" "$site"
  echo "The page for a static host: $site (build $id)"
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
