# Sourced by the scripts that build libraries from Debian's source packages
# (mingw-deps.sh, wasm-deps.sh): which version apt-get source would fetch, and
# the package unpacked into a work folder of its own.

# The version apt-get source would fetch, from the name of its .dsc.
sourceversion() {
  apt-get source --print-uris -qq "$1" 2>/dev/null | sed -n "s/^'[^']*' $1_\(.*\)\.dsc .*/\1/p" | head -n 1
}

# Unpacks the source package into a fresh work folder and prints its tree.
unpack() {
  local package=$1 work=$2
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq "$package" >log 2>&1) || { cat "$work/log" >&2; return 1; }
  find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
}
