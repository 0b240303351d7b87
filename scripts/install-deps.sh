#!/usr/bin/env bash
# install-deps.sh [--test]
# Installs from Debian's packages what the program builds and runs with;
# with --test also what the tests, fuzzing and benchmarks need (their
# compiler, oracles, fonts and virtual display).
# Idempotent: does nothing when all packages are present.
set -euo pipefail

usage() { echo "usage: scripts/install-deps.sh [--test]" >&2; exit 2; }
mode=${1:-build}
[[ $# -le 1 ]] || usage
case $mode in build | --test) ;; *) usage ;; esac

build_packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config lld
  # libraries
  zlib1g-dev libtiff-dev libpng-dev libjpeg62-turbo-dev libgif-dev libpugixml-dev
  libcurl4-openssl-dev
  # SHA-256 and Ed25519 of the update service
  libssl-dev
  # drawing outlines into bitmaps: canvas, glyph rasteriser, SVG glyphs
  libcairo2-dev libfreetype-dev librsvg2-dev
  # the installed fonts (fontconfig) and refreshing their cache (fc-cache)
  libfontconfig1-dev fontconfig
  # sleep inhibitor of progress workers (sd-bus)
  libsystemd-dev
  # JSON of the settings file
  nlohmann-json3-dev
  # the Brotli encoder and the WOFF 2.0 decoder of the web fonts
  libbrotli-dev libwoff-dev
  # the allocator of the release programs
  libmimalloc-dev
  # character data and the accents font packed at build time (fontTools)
  unicode-data aglfn fonts-dejavu-core python3 python3-fonttools
  # the faces page headers are read in beside DejaVu (Arial's and Times New
  # Roman's widths)
  fonts-liberation2
  # the desktop shell (Qt 6 Widgets) and its display plugins
  qt6-base-dev qt6-qpa-plugins
  # scanning through SANE
  libsane-dev
)

test_packages=(
  # the sanitizer build of the tests and the fuzz targets
  clang libfuzzer-14-dev
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the update service's test certificates and keys (openssl), the download
  # benchmark's peer (curl)
  openssl curl
  # locales for the locale-independence tests
  locales
  # test oracles
  python3-pil python3-numpy
  # fonts of the table, shaping and CFF oracle tests: substitution lookups,
  # subroutines, CID-keyed fonts, collections, a variable font, anchors, cubic
  # outlines, a second TrueType family
  fonts-freefont-otf fonts-freefont-ttf fonts-noto-core
  fonts-cantarell fonts-league-spartan fonts-noto-cjk fonts-inter-variable
  fonts-wqy-microhei
  # writer fonts of the tracing and Add Kerning tests and benchmarks: one
  # with kerning of its own, one handwriting font without
  fonts-comic-neue fonts-dkg-handwriting
  # style bits and fields the export derives: DejaVu Sans Condensed and
  # ExtraLight, URW Bookman, Gothic and Nimbus Mono PS
  fonts-dejavu-extra fonts-urw-base35
  # the OpenType sanitizer
  opentype-sanitizer
  # shaping oracles: HarfBuzz in-process (shape_bench), hb-shape and hb-view
  libharfbuzz-dev libharfbuzz-bin
  # polygon clipping oracle of the boolean-operation tests
  libpolyclipping-dev
  # tracing peers: potrace (program and library)
  potrace libpotrace-dev
  # the Qt tests' screenshots under a virtual X server; SANE's "test" backend
  xvfb xauth libsane1
  # the installed program's desktop file check
  desktop-file-utils
  # benchmark peer of compare_hot_paths.py: overlap removal
  python3-fontforge
  # web font oracles: WOFF 2.0 tools, fontTools' WOFF 2.0 reader, the browser
  # that loads the fonts
  woff2 python3-brotli chromium
  # printing oracles: page count, text and pictures of printed PDF files
  poppler-utils
  # outside hinting of exported fonts
  ttfautohint
  # the shaping corpus: translated country and language names
  iso-codes
)

packages=("${build_packages[@]}")
[[ $mode == --test ]] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale for the tests of locale-independent number texts.
if [[ $mode == --test ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
