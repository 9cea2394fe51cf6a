# Shared by the scripts: where the build tree and its Wine prefix are, and how the prefix's
# wineserver is started and stopped.
QS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QS_BUILD="${QS_BUILD_DIR:-$QS_ROOT/build}"
WINE_LOADER=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="$QS_BUILD/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

qs_configure_and_build() {
    "$QS_ROOT/scripts/setup"
    if [ ! -f "$QS_BUILD/build.ninja" ]; then
        cmake -S "$QS_ROOT" -B "$QS_BUILD" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$QS_ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
    fi
    cmake --build "$QS_BUILD" "$@"
}

# A persistent wineserver makes each Windows process start in a fraction of a second. It is
# started detached, with no inherited pipes, so nothing waits on it.
qs_start_wineserver() {
    mkdir -p "$WINEPREFIX"
    setsid "$WINESERVER" -p </dev/null >/dev/null 2>&1 &
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$WINE_LOADER" wineboot -i </dev/null >/dev/null 2>&1
    fi
}

# Whether the prefix has been made. Its folders are there as soon as wineboot has made them; the
# registry files are not a sign, because a running wineserver writes them only when it stops.
qs_prefix_exists() {
    [ -d "$WINEPREFIX/drive_c" ] && [ -d "$WINEPREFIX/dosdevices" ]
}

qs_stop_wineserver() {
    "$WINESERVER" -k >/dev/null 2>&1 || true
}

qs_wine() {
    "$WINE_LOADER" "$@"
}

# Registers the module and the suite's outside components in the prefix.
qs_register() {
    local dll
    for dll in "$QS_BUILD/module/QSState.dll" "$QS_BUILD"/suite/*.dll; do
        [ -f "$dll" ] || continue
        qs_wine regsvr32 /s "$(qs_windows_path "$dll")" || {
            echo "registering $dll failed" >&2
            return 1
        }
    done
}

# Creates in the prefix what the suite's installer creates (the settings keys); keeps what is there.
qs_setup() {
    "$QS_ROOT/qsctl" setup || {
        echo "qsctl setup failed" >&2
        return 1
    }
}

# Z: maps the Unix root in every Wine prefix.
qs_windows_path() {
    local path="$1"
    printf 'Z:%s' "${path//\//\\}"
}
