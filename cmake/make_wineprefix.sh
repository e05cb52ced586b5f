#!/bin/sh
# Makes the suite's Wine prefix, or makes it anew when it no longer fits the
# run: it was made by another Wine or for another user, or it holds a link
# that leads out of it. A new prefix links its shell folders (Desktop,
# Documents, Downloads, ...) to the HOME of the run that made it; each such
# link becomes a folder of the prefix's own, as in a sandboxed prefix, so no
# later run meets a HOME that has gone and no program under test writes into
# the user's home through one. Drive Z:, the Unix root, stays: the tests
# name their files through it. The caller sets WINEPREFIX and the rest of
# Wine's environment.
#   make_wineprefix.sh WINE WINEBOOT WINESERVER FONTS_DIR FONT...
set -eu
wine=$1 wineboot=$2 server=$3 fonts=$4
shift 4
prefix=$(realpath -m "$WINEPREFIX")
stamp=$prefix/neld-prefix-fits

fits="$("$wine" --version) for $(id -un), shell folders of its own"
# Every link in the prefix's drive C: that leads out of the prefix, whether
# or not what it leads to is there.
links_out() {
  find "$prefix/drive_c" -type l -print | while IFS= read -r link; do
    case "$(realpath -m "$link")" in
      "$prefix"/*) ;;
      *) printf '%s\n' "$link" ;;
    esac
  done
}

if [ -d "$prefix/drive_c" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$fits" ] && [ -z "$(links_out)" ]; then
  exit 0
fi
echo "Creating the Wine prefix $prefix"
"$server" -k 2>/dev/null || true
rm -rf "$prefix"
"$wineboot" -i
# The displays have no window manager: Wine is told not to wait for one
# each time a window is shown or hidden.
"$wine" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f
# The registry is on disk only once the server has gone.
"$server" -w
links_out | while IFS= read -r link; do
  rm "$link"
  mkdir "$link"
done
# The window font, Tahoma, and Marlett, which draws the caption buttons, are
# fonts Wine ships but does not put in a new prefix; Windows has them.
for font in "$@"; do cp "$fonts/$font" "$prefix/drive_c/windows/Fonts/"; done
echo "$fits" >"$stamp"
