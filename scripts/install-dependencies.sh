#!/usr/bin/env bash
# Installs the Debian packages that are missing for building and running
# quest ("run"), for building its Debian package as well ("package"), or for
# building and running every test as well ("test"); or for building the
# student's page and serving it on this machine ("web"); or for building the
# Windows packages ("windows").
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config  # compiler and build
  libgtest-dev libgmock-dev libbenchmark-dev  # the one build tree (build/) is configured with the tests and benchmarks
  qt6-base-dev libxcb1-dev          # the window (Qt 6 Widgets) and the display check
  fonts-liberation                  # a sans font close to the window's design font
  libcli11-dev                      # quest-cli's commands and options
  libssl-dev                        # quest-cli's SHA-256 of the reference files (libcrypto)
  libcairo2-dev                     # quest-cli print: the PDF, its embedded font and the plan's drawing
  fonts-dejavu-core                 # quest-cli print: DejaVu Sans Mono, a monospace font with Cyrillic
  gettext                           # quest-cli's messages: xgettext and msgfmt in the build
  help2man                          # the manual pages, made from the programs' --help
  libzip-dev                        # quest-cli reads rosters saved as workbooks (.xlsx, .ods): their ZIP archive
  libexpat1-dev                     # ... and the XML inside it, with no DTD and no entity let through
)
package_packages=(
  dpkg-dev file                     # the Debian package: CPack finds the binaries with file, dpkg-shlibdeps their Depends
  locales                           # ru_RU.UTF-8: the Russian manual pages are made under it, the tests run in it
  emscripten make nodejs            # the student's page, which the package holds (web/build.sh)
)
test_packages=(
  libmpfr-dev                       # correctly rounded sine and cosine, the check of the portable generator's
  xvfb xauth xdotool x11-utils      # the real program under an X server, driven as a person would
  x11-xserver-utils                 # xmodmap: keys for the Cyrillic letters the tests type
  faketime                          # a fixed clock for the program as a process
  poppler-utils                     # pdftotext, pdfinfo, pdffonts, pdftoppm: what quest-cli print wrote
  librsvg2-bin                      # rsvg-convert: quest-cli survey's pictures opened in a real SVG renderer
  clang libclang-rt-14-dev          # the fuzzer with its sanitizers
  clang-format                      # the C++ sources are held to .clang-format (tests/build/format.sh)
  unzip                             # the teacher's page's ZIP listed as Info-ZIP's unzip shows its names
  python3-openpyxl                  # bench/roster_workbook.py writes the workbook benchmark's rosters as .xlsx
  desktop-file-utils xdg-user-dirs  # validate the menu entry; the launcher's documents folder
  man-db                            # the manual pages are checked to render without warnings
  g++-aarch64-linux-gnu             # the portable generator on 64-bit ARM: the cross compiler and its C library
  libssl-dev:arm64                  # quest-cli for 64-bit ARM: libcrypto of the target (Debian multiarch)
  qemu-user                         # runs the 64-bit ARM tests and quest-cli on this machine
  g++-mingw-w64-x86-64-posix        # quest for Windows: the cross compiler with its headers and static C++ library
  wine64                            # runs the Windows programs and the core's tests for Windows on this machine
  nsis                              # the Windows installer, installed and removed under Wine in the tests
  emscripten                        # the core built for WebAssembly (tests/cross/wasm.sh)
  nodejs                            # the student's page's core run under node (tests/web/node.sh)
  chromium                          # the student's page in a real browser (tests/web/browser.sh)
)
windows_packages=(
  cmake ninja-build                 # the cross build of quest.exe (./package.sh windows)
  g++-mingw-w64-x86-64-posix        # the MinGW-w64 cross compiler with its headers and static C++ library
  nsis                              # makensis: the Windows installer
  libcli11-dev nodejs               # quest-cli.exe: CLI11's headers; node compiles po/ru.po into it
)
web_packages=(
  cmake make emscripten nodejs      # the page: the core built for WebAssembly (web/build.sh)
  python3                           # ./run.sh web serves the built page with python3 -m http.server
)
# What the page takes into itself from npm, as web/package-lock.json pins
# them: fflate zips the teacher's sheets, js-sha256 digests the reference
# files. The tests add the browser test's driver, puppeteer-core, which
# drives the system's chromium and downloads no browser of its own, and
# axe-core, which checks both pages' accessibility.
page_modules=(fflate js-sha256)
test_modules=(puppeteer-core axe-core)
# Locales that the Russian manual pages are made in and the tests run in,
# generated once the locales package is there.
generated_locales=(ru_RU.UTF-8)

packages=("${run_packages[@]}")
case "${1:-run}" in
  web) packages=("${web_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  package) packages+=("${package_packages[@]}") ;;
  test) packages+=("${package_packages[@]}" "${test_packages[@]}" "${web_packages[@]}") ;;
esac
# npm comes with Debian's nodejs as a package of its own, inside other
# builds of nodejs (NodeSource's), which conflict with Debian's npm.
if [ "${1:-run}" != run ] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Packages of another architecture ("libssl-dev:arm64") need it added to dpkg
  # first, so that apt fetches its package lists.
  for package in "${missing[@]}"; do
    if [[ $package == *:* ]]; then
      architecture=${package##*:}
      if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        $sudo dpkg --add-architecture "$architecture"
      fi
    fi
  done
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "${1:-run}" = package ] || [ "${1:-run}" = test ]; then
  # Listed in /etc/locale.gen, so that a later locale-gen keeps them.
  for name in "${generated_locales[@]}"; do
    short=$(echo "$name" | sed 's/UTF-8/utf8/')
    locale -a 2>/dev/null | grep -qx "$short" && continue
    echo "Generating the locale $name"
    if grep -qs "^# *$name UTF-8" /etc/locale.gen; then
      $sudo sed -i "s/^# *$name UTF-8/$name UTF-8/" /etc/locale.gen
    else
      echo "$name UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >/dev/null
  done
fi

# npm ci from the lock file when any of the modules named is missing, with
# the options before them (--omit=dev: the page's own modules alone). No
# module runs a script of its own as it is installed.
install_node_modules() { # [OPTION...] MODULE...
  local options=() module
  while [[ ${1:-} == --* ]]; do options+=("$1"); shift; done
  for module in "$@"; do
    if [ ! -d "$web/node_modules/$module" ]; then
      echo "Installing the page's modules from web/package-lock.json"
      (cd "$web" && npm ci --no-audit --no-fund --ignore-scripts "${options[@]}" >/dev/null)
      return
    fi
  done
}
web="$(dirname "$0")/../web"
case "${1:-run}" in
  web | package) install_node_modules --omit=dev "${page_modules[@]}" ;;
  test) install_node_modules "${page_modules[@]}" "${test_modules[@]}" ;;
esac
