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
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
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
