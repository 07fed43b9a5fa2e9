#!/usr/bin/env bash
# package_test.sh <build folder>: makes the .deb, unpacks it into a temporary root, checks what
# the desktop needs from it and starts the unpacked program on a virtual display, the way a file
# manager opens a library file. Exit 77 (skipped) only where dpkg-deb is missing.
set -euo pipefail
build="$1"
if ! command -v dpkg-deb >/dev/null; then
    echo "dpkg-deb is missing: skipped"
    exit 77
fi
tmp="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log"
    fail "cpack could not make the package"
}
deb="$(ls "$tmp"/out/*.deb)"
root="$tmp/root"
dpkg-deb -x "$deb" "$root"

# Everything in its place, and nothing of the build's tests.
for f in usr/bin/Vellora usr/lib/vellora/libStyle.so usr/lib/vellora/libvellora_platform.so \
        usr/share/vellora/LanguageEn.so usr/share/vellora/style/style1.data \
        usr/share/vellora/frame/frame1.data usr/share/vellora/cover/coverb1.bmp \
        usr/share/vellora/page/page1.bmp usr/share/vellora/sound/back.mid \
        usr/share/vellora/splash_en.bmp usr/share/vellora/show.data \
        usr/share/applications/vellora.desktop usr/share/mime/packages/vellora.xml; do
    [ -f "$root/$f" ] || fail "the package lacks $f"
done
for size in 16 32 48 64 128; do
    for icon in apps/vellora.png mimetypes/application-x-vl-document.png; do
        f="usr/share/icons/hicolor/${size}x${size}/$icon"
        [ -f "$root/$f" ] || fail "the package lacks $f"
    done
done
if find "$root" -name '*_test' -o -name 'test_*' | grep -q .; then
    fail "the package holds test programs"
fi

# The libraries the program links come from their packages; what it only loads is named.
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6widgets6 libqt6gui6 libsdl2-mixer libarchive13 libjpeg62-turbo libpng16 \
        qt6-qpa-plugins fonts-noto-cjk; do
    grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done

# The desktop sees the entry, the file type of .vl and which program opens it.
desktop-file-validate "$root/usr/share/applications/vellora.desktop" ||
    fail "the desktop entry is not valid"
update-mime-database "$root/usr/share/mime"
grep -q "application/x-vl-document:\*\.vl" "$root/usr/share/mime/globs2" ||
    fail "*.vl is not of the type application/x-vl-document"
grep -q "application/x-vl-document:application-x-vl-document" "$root/usr/share/mime/generic-icons" \
    "$root/usr/share/mime/icons" 2>/dev/null || fail "the file type has no icon"
update-desktop-database "$root/usr/share/applications"
grep -q "application/x-vl-document=vellora.desktop" "$root/usr/share/applications/mimeinfo.cache" ||
    fail "no program opens application/x-vl-document"

# Started as the file manager starts it: the entry's command with the file in place of %f.
home="$tmp/home"
mkdir -p "$home/Pictures" "$home/run"
chmod 700 "$home/run"
library="$home/Pictures/trip.vl"
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vellora.desktop")"
command_line="${exec_line//%f/$library}"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    fail "starting the program needs xvfb-run and xdotool"
fi
cat >"$tmp/start.sh" <<EOS
set -u
$command_line >"$tmp/stdout" 2>"$tmp/stderr" &
pid=\$!
echo \$pid >"$tmp/pid"
for _ in \$(seq 1 1200); do
    if ! kill -0 \$pid 2>/dev/null; then
        echo "the program ended before it showed a window" >&2
        exit 1
    fi
    for w in \$(xdotool search --onlyvisible --name . 2>/dev/null); do
        width=\$(xdotool getwindowgeometry --shell \$w | sed -n 's/^WIDTH=//p')
        if [ "\${width:-0}" -ge 900 ]; then
            grep -F "$build" /proc/\$pid/maps && { echo "it loaded files of the build folder" >&2; exit 1; }
            grep -qF "$root/usr/lib/vellora/libStyle.so" /proc/\$pid/maps ||
                { echo "it did not load the installed style library" >&2; exit 1; }
            kill \$pid
            wait \$pid 2>/dev/null
            exit 0
        fi
    done
    sleep 0.1
done
echo "no main window within two minutes" >&2
exit 1
EOS
env -u QT_QPA_PLATFORM -u LSAN_OPTIONS -u ASAN_OPTIONS HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
    PATH="$root/usr/bin:$PATH" \
    xvfb-run -a -s "-screen 0 1280x800x24" bash "$tmp/start.sh" || {
    echo "--- the program's error output:"; cat "$tmp/stderr" 2>/dev/null
    fail "the installed program did not start"
}
# A normal start says nothing.
if [ -s "$tmp/stderr" ]; then
    cat "$tmp/stderr"
    fail "the installed program wrote to its error output"
fi
echo "the package installs and its program starts from $root"
