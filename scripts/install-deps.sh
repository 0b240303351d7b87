#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages.
# Idempotent: does nothing when all packages are present.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  # the sanitizer build of the tests and the fuzz targets
  clang libfuzzer-14-dev lld
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  zlib1g-dev libtiff-dev libpng-dev libjpeg62-turbo-dev libgif-dev libpugixml-dev
  libcurl4-openssl-dev
  # SHA-256 and Ed25519 of the update service; its tests' certificates and keys
  # (openssl) and the download benchmark's peer (curl)
  libssl-dev openssl curl
  # drawing outlines into bitmaps: canvas, glyph rasteriser, SVG glyphs
  libcairo2-dev libfreetype-dev librsvg2-dev
  # the installed fonts (fontconfig) and refreshing their cache (fc-cache)
  libfontconfig1-dev fontconfig
  # sleep inhibitor of progress workers (sd-bus)
  libsystemd-dev
  # JSON of the settings file
  nlohmann-json3-dev
  # the Brotli encoder of the WOFF 2.0 writer
  libbrotli-dev
  # the allocator of the release programs
  libmimalloc-dev
  # character data and fonts packed or read at build and test time
  unicode-data aglfn fonts-dejavu-core
  # a font with cubic outlines for the quadratic-conversion benchmark
  fonts-freefont-otf
  # real TrueType fonts of the table round-trip tests
  fonts-liberation2 fonts-freefont-ttf
  # fonts with many substitution lookups of every simple kind (fontTools oracle tests)
  fonts-noto-core
  # locales for the locale-independence tests
  locales
  # test oracles
  python3 python3-fonttools python3-pil python3-numpy
  # CFF reader oracles: local and global subroutines, CID-keyed fonts
  fonts-cantarell fonts-league-spartan fonts-noto-cjk
  # glyf record oracles: a second TrueType family and the OpenType sanitizer
  fonts-liberation2 opentype-sanitizer
  # shaping oracle of the layout tables (hb-shape)
  libharfbuzz-bin
  # polygon clipping oracle of the boolean-operation tests
  libpolyclipping-dev
  # a variable TrueType font: the glyph-variation oracles and benchmarks
  fonts-inter-variable
  # tracing comparison of the trace_cells benchmark; handwriting fonts as writers of
  # the trace quality bench
  potrace fonts-dejavu-extra fonts-comic-neue fonts-dkg-handwriting
  # the desktop shell (Qt 6 Widgets) and its screenshot tests under a virtual X server
  qt6-base-dev xvfb xauth
  # scanning through SANE; its "test" backend (libsane1) for the scan tests
  libsane-dev libsane1
  # the installed program's desktop file check
  desktop-file-utils
  # benchmark peers of compare_hot_paths.py: overlap removal, tracing in-process
  python3-fontforge libpotrace-dev
  # web font oracles: WOFF 2.0 decoder and encoder (tools and library), fontTools'
  # WOFF 2.0 reader, the browser that loads the fonts
  woff2 libwoff-dev python3-brotli chromium
  # printing oracles: page count, text and pictures of printed PDF files
  poppler-utils
  # shaping oracles: HarfBuzz in-process (shape_bench) and hb-view, hb-shape (run drawing test)
  libharfbuzz-dev libharfbuzz-bin
  # outside hinting of exported fonts (ttfautohint); collections of the font-file
  # inspection tests and benchmarks (TrueType and CFF collections)
  ttfautohint fonts-wqy-microhei fonts-noto-cjk
  # fonts of the anchor-lookup oracles (Noto Sans, Arabic, Devanagari, Nastaliq Urdu)
  fonts-noto-core
  # the shaping corpus: translated country and language names (iso-codes catalogs)
  iso-codes
)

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
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
