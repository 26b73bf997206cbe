# Shell functions shared by tools/test-example.sh and tools/test-sdk.sh,
# which build the example programs the ways a user would and run them.
# The caller sets $root (this repository), $work (a scratch folder) and
# $jobs, and calls example_setup first.

example_setup() {
  example=$root/examples/embed-folder
  listing=$root/examples/pkg-config
  # The packer reads the pass phrase from the environment while the build
  # runs: it goes on no command line and into no file of the build tree.
  phrase="a pass phrase for the example"
}

# compare <name> <expected file>: the program's output, line ends aside.
compare() {
  tr -d '\r' <"$work/$1.out" >"$work/$1.txt"
  if ! cmp -s "$work/$1.txt" "$2"; then
    echo "FAIL: $1 printed other lines:"; diff "$2" "$work/$1.txt"
    exit 1
  fi
}

# check <name> <program runner...>: runs embed_folder, compares its output,
# and checks that a wrong pass phrase is reported as such.
check() {
  name=$1; shift
  EMBED_FOLDER_PASSPHRASE="$phrase" "$@" >"$work/$name.out" 2>&1 ||
    { echo "FAIL: $name exited with $?"; cat "$work/$name.out"; exit 1; }
  compare "$name" "$example/expected-output.txt"
  if EMBED_FOLDER_PASSPHRASE="not it" "$@" >"$work/$name.wrong" 2>&1; then
    echo "FAIL: $name accepted a wrong pass phrase"; exit 1
  fi
  grep -q "NOTES: wrong pass phrase or altered" "$work/$name.wrong" ||
    { echo "FAIL: $name: a wrong pass phrase gave:"; cat "$work/$name.wrong"; exit 1; }
  echo "example $name: ok"
}

# build <name> <cmake arguments...>: configures and builds embed_folder in
# $work/<name>; the pass phrase must reach neither the build log nor the
# build tree.
build() {
  name=$1; shift
  EMBED_FOLDER_PASSPHRASE="$phrase" cmake -S "$example" -B "$work/$name" "$@" \
    >"$work/$name.configure.log" 2>&1 || { cat "$work/$name.configure.log"; exit 1; }
  EMBED_FOLDER_PASSPHRASE="$phrase" cmake --build "$work/$name" -j "$jobs" \
    >"$work/$name.build.log" 2>&1 || { cat "$work/$name.build.log"; exit 1; }
  if grep -qF "$phrase" "$work/$name.build.log"; then
    echo "FAIL: $name: the pass phrase is in the build log"; exit 1
  fi
  if grep -rqF --exclude-dir=_deps "$phrase" "$work/$name"; then
    echo "FAIL: $name: the pass phrase is kept in the build tree: $(grep -rlF --exclude-dir=_deps "$phrase" "$work/$name")"
    exit 1
  fi
}

# pkg_config_check <name> <compiler> <pkg-config dirs> <packer runner...>:
# builds list_archive with one compiler command whose flags come from
# pkg-config (natively with PKG_CONFIG_PATH set to the dirs, beside the
# system's; for mingw with PKG_CONFIG_LIBDIR, in place of the build
# machine's), packs the example's notes
# with the given packer and runs the program on the archive ($runner
# before it, for Wine).
pkg_config_check() {
  name=$1; compiler=$2; dirs=$3; shift 3
  case "$compiler" in
    *mingw32*) flags=$(PKG_CONFIG_LIBDIR="$dirs" pkg-config --cflags --libs pandrel); extra=-static ;;
    *) flags=$(PKG_CONFIG_PATH="$dirs" pkg-config --cflags --libs pandrel); extra="" ;;
  esac || { echo "FAIL: $name: pkg-config knows no pandrel in $dirs"; exit 1; }
  program=$work/$name/list_archive
  mkdir -p "$work/$name"
  # shellcheck disable=SC2086  # the flags are words
  $compiler -std=c++17 "$listing/ListArchive.cpp" -o "$program" $flags $extra \
    >"$work/$name.build.log" 2>&1 || { cat "$work/$name.build.log"; exit 1; }
  [ -f "$program" ] || program=$program.exe
  "$@" create "$work/$name/notes.zip" --base "$example/notes" "$example/notes" ||
    { echo "FAIL: $name: the packer failed"; exit 1; }
  $runner "$program" "$work/$name/notes.zip" >"$work/$name.out" 2>&1 ||
    { echo "FAIL: $name exited with $?"; cat "$work/$name.out"; exit 1; }
  compare "$name" "$listing/expected-output.txt"
  echo "pkg-config $name: ok"
}
