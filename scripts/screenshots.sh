#!/usr/bin/env bash
# Takes a screenshot of each page of the main window, of the terminal dialog
# and of the three personnel windows under Xvfb into docs/.
# Needs the program built and installed into run/ (./run.sh does that).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --screenshots

app=$(mktemp -d)
cp -r run/. "$app/"
rm -rf "$app/Ayarlar.ini" "$app/Cihazlar.Dat" "$app/Data" "$app/demo-terminals"
scripts/demo.sh prepare "$app"
# A registration of its own, so the copy leaves the user's registrations alone.
export XDG_DATA_HOME="$app/user-data"
"$app/regsvr32" /s sbxpc.ocx
mapfile -t emulators < <(scripts/demo.sh serve "$app")
trap 'kill "${emulators[@]}" 2>/dev/null || true; rm -rf "$app"' EXIT

xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -e
  app=$1
  "$app/tavlo-senkor" & pid=$!
  for _ in $(seq 50); do
    win=$(xdotool search --name "Tavlo Senkor" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.2
  done
  sleep 1
  # The page tabs are 150 pixels wide, starting at the left edge.
  for page in 1 2 3; do
    xdotool mousemove --window "$win" $((page * 150 - 65)) 22 click 1
    sleep 0.5
    import -window "$win" "docs/screenshot-page$page.png"
  done
  # Clicks a point of a window until the window of that caption shows, a
  # few times at most (a click while the window system is still busy with
  # the last window gets lost); prints the id of the new window.
  open_by_click() {  # window x y caption
    local found=""
    for _ in 1 2 3; do
      xdotool mousemove --window "$1" "$2" "$3" click 1
      for _ in $(seq 10); do
        sleep 0.2
        found=$(xdotool search --onlyvisible --name "$4" 2>/dev/null | head -1) && [ -n "$found" ] && break 2
      done
    done
    [ -n "$found" ] || { echo "no window \"$4\"" >&2; return 1; }
    sleep 0.5
    echo "$found"
  }

  # The terminal dialog: "Düzenle" on the first terminal of the second page,
  # left again with "İptal", which changes nothing.
  xdotool mousemove --window "$win" 235 22 click 1
  sleep 0.5
  dialog=$(open_by_click "$win" 194 358 "Cihaz Ekle / Düzenle")
  import -window "$dialog" docs/screenshot-terminal-dialog.png
  xdotool mousemove --window "$dialog" 307 254 click 1
  sleep 0.5

  # The personnel windows: "Personel Kayıtları" on the "Ayarlar" page, then
  # "Cihazdan Al": the chooser on terminal 1, its users, and the register
  # after "Seçilenleri Bilgisayara Kopyala".
  xdotool mousemove --window "$win" 385 22 click 1
  sleep 0.5
  register=$(open_by_click "$win" 385 391 "Personel Kayıtları")
  chooser=$(open_by_click "$register" 220 350 "Cihaz Seçimi")
  import -window "$chooser" docs/screenshot-terminal-chooser.png
  users=$(open_by_click "$chooser" 70 340 "Cihazdaki Personeller")
  import -window "$users" docs/screenshot-users-on-terminal.png
  xdotool mousemove --window "$users" 120 467 click 1
  sleep 1
  import -window "$register" docs/screenshot-personnel.png
  # Escape closes it; the window is gone before the key is let go, which is
  # no error of the script.
  xdotool key --window "$register" Escape 2>/dev/null || true
  kill $pid
' _ "$app"
ls -l docs/screenshot-page*.png docs/screenshot-terminal-dialog.png docs/screenshot-terminal-chooser.png \
  docs/screenshot-users-on-terminal.png docs/screenshot-personnel.png
