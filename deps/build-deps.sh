#!/usr/bin/env bash
# Builds Lorva's third-party libraries for Windows x64 (MinGW-w64, static)
# from Debian source packages into a prefix in the user's cache folder.
#
#   bash deps/build-deps.sh               install missing tools, build if needed,
#                                         print the prefix as the last line
#   bash deps/build-deps.sh --print-prefix print the prefix only
#   bash deps/build-deps.sh --native-heif  build libde265 and libheif natively
#                                         (for the HEIC benchmark's reference) and
#                                         print that prefix as the last line
#
# Our own patches in deps/patches/PACKAGE/*.patch are applied after Debian's.
# The prefix is keyed by the sha256 of deps/deps.lock, of this script and of
# those patches, so a change to any of them builds a new prefix. All progress
# goes to stderr; stdout carries only the prefix path.
set -euo pipefail

# Debian packages the build and the test run need (extend here).
APT_PACKAGES="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
mingw-w64-x86-64-dev cmake ninja-build nasm dpkg-dev make wine wine64 xvfb xauth fonts-wine
imagemagick 7zip libheif-examples webp libopenjp2-tools clang libclang-rt-14-dev x11-apps
python3 patch bzip2 xz-utils gzip tar"

# Packages built, in the order versions.txt lists them.
PACKAGES="zlib libde265 libheif libwebp openjpeg2 libjpeg-turbo libspng libdeflate giflib qoi libstb
nanosvg tinyexr googletest 7zip"

# Debian patches that only serve Debian's own packaging and get in the way of
# this build ("package:patch").
SKIP_PATCHES=""

DEB_SRC_FILE=/etc/apt/sources.list.d/lorva-deb-src.sources
TRIPLE=x86_64-w64-mingw32

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lock_file=$here/deps.lock
self=$here/build-deps.sh
own_patches=$here/patches
cache=${XDG_CACHE_HOME:-$HOME/.cache}/lorva
key=$({ cat "$lock_file" "$self"
        find "$own_patches" -name '*.patch' -print0 | LC_ALL=C sort -z | xargs -0r cat; } | sha256sum)
prefix=$cache/deps-${key:0:16}
logs=$cache/logs-${key:0:16}

exec 3>&2
say() { echo "build-deps: $*" >&3; }
die() { echo "build-deps: error: $*" >&3; exit 1; }

native=0
case "${1:-}" in
    --print-prefix) echo "$prefix"; exit 0 ;;
    --native-heif)
        native=1
        PACKAGES="libde265 libheif"
        prefix=$cache/native-heif-${key:0:16}
        logs=$cache/logs-native-heif-${key:0:16} ;;
    "") ;;
    *) die "unknown argument '$1' (usage: build-deps.sh [--print-prefix | --native-heif])" ;;
esac
stamp=$prefix/.complete

apt_updated=0
apt_update() {
    [ "$apt_updated" = 1 ] && return 0
    say "apt-get update"
    DEBIAN_FRONTEND=noninteractive apt-get update >&2 9>&-
    apt_updated=1
}

ensure_tools() {
    local installed missing="" p
    installed=$(dpkg-query -W -f='${Package} ${Status}\n' $APT_PACKAGES 2>/dev/null |
                awk '$NF == "installed" && $(NF-1) == "ok" {print $1}' || true)
    for p in $APT_PACKAGES; do
        grep -qxF "$p" <<<"$installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    [ "$(id -u)" = 0 ] || die "missing Debian packages:$missing (run as root to install them)"
    apt_update
    say "installing:$missing"
    DEBIAN_FRONTEND=noninteractive apt-get install -y $missing >&2 9>&-
}

ensure_deb_src() {
    local want
    want="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

# Source only: no binary package comes from trixie.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    if [ -f "$DEB_SRC_FILE" ] && [ "$(cat "$DEB_SRC_FILE")" = "$want" ]; then
        return 0
    fi
    if [ "$(id -u)" != 0 ]; then
        say "warning: $DEB_SRC_FILE is missing or outdated (only root can write it)"
        return 0
    fi
    say "writing $DEB_SRC_FILE"
    printf '%s\n' "$want" >"$DEB_SRC_FILE"
    apt_updated=0
    apt_update
}

ensure_tools
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
# One lock for the whole cache (the download folder is shared). Programs the
# build starts get the descriptor closed, so nothing left running holds it.
exec 9>"$cache/build.lock"
if ! flock -n 9; then
    say "another build is running; waiting for it"
    flock 9
fi
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

ensure_deb_src
# Folders of builds that were stopped half-way (no other build runs now).
rm -rf "$cache"/build.??????

# ---------------------------------------------------------------- sources
srccache=$cache/src-cache
mkdir -p "$srccache"
declare -A VERSION FILES

lock_lines() { grep -vE '^[[:space:]]*(#|$)' "$lock_file"; }

# Checks (and drops when wrong) the files of one candidate; 0 when all are there.
have_files() {
    local pkg=$1 ver=$2 ok=0 p v f h
    while read -r p v f h; do
        [ "$p" = "$pkg" ] && [ "$v" = "$ver" ] || continue
        if [ ! -f "$srccache/$f" ]; then
            ok=1
        elif [ "$(sha256sum "$srccache/$f" | cut -d' ' -f1)" != "$h" ]; then
            say "$f does not match its sha256 in deps.lock; discarding it"
            rm -f "$srccache/$f"
            ok=1
        fi
    done < <(lock_lines)
    return $ok
}

fetch() {
    local pkg=$1 ver tried=""
    for ver in $(lock_lines | awk -v p="$pkg" '$1 == p && !seen[$2]++ {print $2}'); do
        tried="$tried $ver"
        if ! have_files "$pkg" "$ver"; then
            say "downloading $pkg $ver"
            (cd "$srccache" && apt-get source --download-only "$pkg=$ver") >>"$cache/apt-source.log" 2>&1 9>&- || true
            if ! have_files "$pkg" "$ver" && [ "$apt_updated" = 0 ] && [ "$(id -u)" = 0 ]; then
                apt_update
                (cd "$srccache" && apt-get source --download-only "$pkg=$ver") >>"$cache/apt-source.log" 2>&1 9>&- || true
            fi
            if ! have_files "$pkg" "$ver"; then
                say "$pkg $ver could not be downloaded (see $cache/apt-source.log)"
                continue
            fi
        fi
        VERSION[$pkg]=$ver
        FILES[$pkg]=$(lock_lines | awk -v p="$pkg" -v v="$ver" '$1 == p && $2 == v {print $3}' | tr '\n' ' ')
        return 0
    done
    [ -n "$tried" ] || die "deps.lock has no entry for $pkg"
    die "no version of $pkg could be had (tried:$tried); see $cache/apt-source.log"
}

: >"$cache/apt-source.log"
for pkg in $PACKAGES; do fetch "$pkg"; done

# ---------------------------------------------------------------- build setup
jobs=$(nproc)
tmp=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
rm -rf "$prefix" "$logs"
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin" "$logs"

if [ "$native" = 1 ]; then
    export CC=gcc CXX=g++ AR=ar RANLIB=ranlib
else
    export CC=$TRIPLE-gcc-posix CXX=$TRIPLE-g++-posix AR=$TRIPLE-ar RANLIB=$TRIPLE-ranlib
    export RC=$TRIPLE-windres STRIP=$TRIPLE-strip
fi
export CFLAGS=-O2 CXXFLAGS=-O2 LDFLAGS=""
# Only what this build installs may be found, never the build machine's own libraries.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=""

# The native build (for the build machine itself) has the same flags and search rules.
{
    if [ "$native" = 0 ]; then
        cat <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER $CC)
set(CMAKE_CXX_COMPILER $CXX)
set(CMAKE_RC_COMPILER $RC)
set(CMAKE_AR $(command -v $AR))
set(CMAKE_RANLIB $(command -v $RANLIB))
EOF
    fi
    cat <<EOF
set(CMAKE_FIND_ROOT_PATH $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
} >"$tmp/toolchain.cmake"

# Unpacks a package's upstream tarball(s) and Debian patches into $tmp/src/PKG,
# applies the patch series and prints the source folder.
prepare() {
    local pkg=$1 src=$tmp/src/$1 f comp
    mkdir -p "$src"
    for f in ${FILES[$pkg]}; do
        case "$f" in
            *.orig.tar.*) tar -xf "$srccache/$f" -C "$src" --strip-components=1 ;;
            *.orig-*.tar.*)
                comp=${f##*.orig-}; comp=${comp%%.tar.*}
                mkdir -p "$src/$comp"
                tar -xf "$srccache/$f" -C "$src/$comp" --strip-components=1 ;;
            *.debian.tar.*) rm -rf "$src/debian"; tar -xf "$srccache/$f" -C "$src" ;;
        esac
    done
    apply_patches "$pkg" "$src"
    apply_own_patches "$pkg" "$src"
}

apply_patches() {
    local pkg=$1 src=$2 line name level file
    [ -f "$src/debian/patches/series" ] || return 0
    while read -r line; do
        line=${line%%#*}
        read -r name level _ <<<"$line" || true
        [ -n "${name:-}" ] || continue
        case "${level:-}" in -p*) ;; *) level=-p1 ;; esac
        file=$src/debian/patches/$name
        if [[ " $SKIP_PATCHES " == *" $pkg:$name "* ]]; then
            say "$pkg: leaving out Debian patch $name (packaging only)"
        elif [ -f "$file" ] && (cd "$src" && patch "$level" -N -f -s --dry-run <"$file" >/dev/null 2>&1); then
            (cd "$src" && patch "$level" -N -f -s <"$file")
            echo "applied Debian patch $name"
        else
            say "$pkg: Debian patch $name does not apply cleanly; skipped"
        fi
    done <"$src/debian/patches/series"
}

# Our own changes, after Debian's; one that does not apply stops the build.
apply_own_patches() {
    local pkg=$1 src=$2 file
    for file in "$own_patches/$pkg"/*.patch; do
        [ -f "$file" ] || continue
        (cd "$src" && patch -p1 -N -f -s <"$file") || { echo "our patch $file does not apply"; return 1; }
        echo "applied our patch ${file#"$here/"}"
    done
}

# cmake_build SRC BUILD [cmake options...]: configure, build and install.
cmake_build() {
    local src=$1 bld=$2
    shift 2
    cmake -S "$src" -B "$bld" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$tmp/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_BINDIR=bin \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
    cmake --build "$bld" -j "$jobs"
    cmake --install "$bld"
}

# ---------------------------------------------------------------- packages
build_zlib() {
    local src
    prepare zlib; src=$tmp/src/zlib
    cd "$src"
    CHOST=$TRIPLE ./configure --static --prefix="$prefix"
    make -j"$jobs" libz.a
    install -m 644 zlib.h zconf.h "$prefix/include/"
    install -m 644 libz.a "$prefix/lib/"
}

build_libde265() {
    prepare libde265
    cmake_build "$tmp/src/libde265" "$tmp/bld/libde265" \
        -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
}

build_libheif() {
    prepare libheif
    cmake_build "$tmp/src/libheif" "$tmp/bld/libheif" \
        -DWITH_LIBDE265=ON -DWITH_LIBDE265_PLUGIN=OFF -DENABLE_PLUGIN_LOADING=OFF \
        -DWITH_X265=OFF -DWITH_DAV1D=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF \
        -DWITH_SvtEnc=OFF -DWITH_RAV1E=OFF -DWITH_EXAMPLES=OFF -DWITH_FUZZERS=OFF \
        -DWITH_DEFLATE_HEADER_COMPRESSION=OFF
}

build_libwebp() {
    prepare libwebp
    cmake_build "$tmp/src/libwebp" "$tmp/bld/libwebp" \
        -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
        -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
        -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
        -DWEBP_BUILD_FUZZTEST=OFF -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_USE_THREAD=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_SDL=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON
    # Before 1.3.0 sharpyuv is folded into libwebp: an empty archive keeps the
    # link line the same for either version.
    [ -f "$prefix/lib/libsharpyuv.a" ] || $AR rc "$prefix/lib/libsharpyuv.a"
}

build_openjpeg2() {
    prepare openjpeg2
    cmake_build "$tmp/src/openjpeg2" "$tmp/bld/openjpeg2" \
        -DBUILD_STATIC_LIBS=ON -DBUILD_CODEC=OFF -DBUILD_DOC=OFF -DBUILD_JPIP=OFF \
        -DBUILD_JPWL=OFF -DBUILD_MJ2=OFF -DBUILD_JP3D=OFF -DBUILD_JAVA=OFF -DBUILD_VIEWER=OFF
}

build_libjpeg_turbo() {
    prepare libjpeg-turbo
    cmake_build "$tmp/src/libjpeg-turbo" "$tmp/bld/libjpeg-turbo" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_SIMD=ON \
        -DREQUIRE_SIMD=ON -DWITH_JAVA=OFF \
        -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
        -DCMAKE_INSTALL_BINDIR="$prefix/bin"
    rm -f "$prefix"/bin/*.exe
}

build_libspng() {
    # spng.c is the whole library; its CMake file cannot build a static-only
    # library (0.7.3 sets include folders on the shared target).
    local src
    prepare libspng; src=$tmp/src/libspng
    mkdir -p "$tmp/bld/libspng"
    $CC -O2 -DSPNG_STATIC -I"$prefix/include" -c "$src/spng/spng.c" -o "$tmp/bld/libspng/spng.o"
    rm -f "$prefix/lib/libspng.a"
    $AR rcs "$prefix/lib/libspng.a" "$tmp/bld/libspng/spng.o"
    install -m 644 "$src/spng/spng.h" "$prefix/include/"
}

build_libdeflate() {
    # The library's sources compile directly, in every version listed (1.14 has no
    # CMake file); the SIMD paths are chosen at run time by the processor's features.
    local src f objs=()
    prepare libdeflate; src=$tmp/src/libdeflate
    mkdir -p "$tmp/bld/libdeflate"
    for f in "$src"/lib/*.c "$src"/lib/x86/*.c; do
        $CC -O2 -DNDEBUG -I"$src" -c "$f" -o "$tmp/bld/libdeflate/$(basename "$f" .c).o"
        objs+=("$tmp/bld/libdeflate/$(basename "$f" .c).o")
    done
    rm -f "$prefix/lib/libdeflate.a"
    $AR rcs "$prefix/lib/libdeflate.a" "${objs[@]}"
    install -m 644 "$src/libdeflate.h" "$prefix/include/"
}

build_giflib() {
    local src f objs=()
    prepare giflib; src=$tmp/src/giflib
    mkdir -p "$tmp/bld/giflib"
    for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
        $CC -O2 -c "$src/$f.c" -I"$src" -o "$tmp/bld/giflib/$f.o"
        objs+=("$tmp/bld/giflib/$f.o")
    done
    rm -f "$prefix/lib/libgif.a"
    $AR rcs "$prefix/lib/libgif.a" "${objs[@]}"
    install -m 644 "$src/gif_lib.h" "$prefix/include/"
}

build_qoi() {
    prepare qoi
    install -m 644 "$tmp/src/qoi/qoi.h" "$prefix/include/"
}

build_libstb() {
    prepare libstb
    install -m 644 "$tmp/src/libstb/stb_image.h" "$tmp/src/libstb/stb_image_write.h" "$prefix/include/"
}

build_nanosvg() {
    prepare nanosvg
    install -m 644 "$tmp/src/nanosvg/src/nanosvg.h" "$tmp/src/nanosvg/src/nanosvgrast.h" "$prefix/include/"
}

build_tinyexr() {
    prepare tinyexr
    install -m 644 "$tmp/src/tinyexr/tinyexr.h" "$prefix/include/"
}

build_googletest() {
    prepare googletest
    cmake_build "$tmp/src/googletest" "$tmp/bld/googletest" \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}

build_7zip() {
    local src
    prepare 7zip; src=$tmp/src/7zip
    cd "$src/CPP/7zip/Bundles/Format7zF"
    make -j"$jobs" -f ../../cmpl_gcc.mak IS_MINGW=1 MSYSTEM=1 CROSS_COMPILE=$TRIPLE- \
        CC="$CC" CXX="$CXX" RC="$RC" DISABLE_RAR_COMPRESS=1 \
        LIB2="-loleaut32 -luuid -ladvapi32 -luser32 -lole32 -lgdi32 -lcomctl32 -lcomdlg32 -lshell32"
    install -m 755 b/g/7z.dll "$prefix/bin/7z.dll"
}

# ---------------------------------------------------------------- run
# chain PKG...: builds the packages one after another in the background; the
# first failure stops the chain and is recorded in $tmp/failed.
chain() {
    (
        for p in "$@"; do
            t=$SECONDS
            ( set -e; cd "$tmp"; "build_${p//-/_}" ) >"$logs/$p.log" 2>&1 9>&- &
            if wait $!; then
                say "built $p ${VERSION[$p]} ($((SECONDS - t)) s)"
            else
                echo "$p" >>"$tmp/failed"
                exit 1
            fi
        done
    ) &
}

start=$SECONDS
say "building into $prefix (logs in $logs)"
if [ "$native" = 1 ]; then
    chain libde265 libheif
else
    chain 7zip
    chain zlib libspng libdeflate
    chain libde265 libheif
    chain libjpeg-turbo
    chain libwebp
    chain openjpeg2
    chain googletest
    chain giflib qoi libstb nanosvg tinyexr
fi
wait

if [ -s "$tmp/failed" ]; then
    for p in $(cat "$tmp/failed"); do
        say "building $p ${VERSION[$p]} failed; end of $logs/$p.log:"
        tail -n 40 "$logs/$p.log" >&3
    done
    die "failed: $(tr '\n' ' ' <"$tmp/failed")"
fi

# Everything the project's build relies on must be there, static only.
missing=""
if [ "$native" = 1 ]; then
    for f in include/libheif/heif.h lib/libheif.a lib/libde265.a; do
        [ -f "$prefix/$f" ] || missing="$missing $f"
    done
    [ -z "$missing" ] || die "the build left out:$missing"
    for p in $PACKAGES; do echo "$p ${VERSION[$p]}"; done >"$prefix/versions.txt"
    touch "$stamp"
    say "done in $((SECONDS - start)) s"
    echo "$prefix"
    exit 0
fi
for f in include/zlib.h lib/libz.a lib/libde265.a include/libheif/heif.h lib/libheif.a \
         include/webp/decode.h include/webp/demux.h include/webp/mux.h lib/libwebp.a \
         lib/libwebpdemux.a lib/libwebpmux.a lib/libsharpyuv.a lib/libopenjp2.a \
         include/jpeglib.h include/jconfig.h include/jmorecfg.h include/jerror.h \
         include/turbojpeg.h lib/libjpeg.a lib/libturbojpeg.a include/spng.h lib/libspng.a \
         include/libdeflate.h lib/libdeflate.a \
         include/gif_lib.h lib/libgif.a include/qoi.h include/stb_image.h \
         include/stb_image_write.h include/nanosvg.h include/nanosvgrast.h include/tinyexr.h \
         include/gtest/gtest.h include/gmock/gmock.h lib/libgtest.a lib/libgtest_main.a \
         lib/libgmock.a lib/libgmock_main.a bin/7z.dll; do
    [ -f "$prefix/$f" ] || missing="$missing $f"
done
compgen -G "$prefix/include/openjpeg-2.*/openjpeg.h" >/dev/null || missing="$missing include/openjpeg-2.*/openjpeg.h"
[ -z "$missing" ] || die "the build left out:$missing"
if compgen -G "$prefix/lib/*.dll*" >/dev/null || compgen -G "$prefix/bin/*.exe" >/dev/null; then
    die "shared libraries or programs ended up in $prefix"
fi

for p in $PACKAGES; do echo "$p ${VERSION[$p]}"; done >"$prefix/versions.txt"
touch "$stamp"
say "done in $((SECONDS - start)) s"
echo "$prefix"
