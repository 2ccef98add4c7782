# shellcheck shell=bash
# Commands to the running copy: velnortool --capture, --capture-window,
# --settings and --quit, with no copy running, while the settings window is
# up, from another user, and after a copy died and left its socket behind.
source "$(dirname "$0")/lib.sh"

SOCKET=$XDG_RUNTIME_DIR/VelnoreTool.sock

# client NAME ARGS...: runs the program as a client under CLIENT_LOCALE
# (English unless set); its exit code goes to COMMAND_CODE, what it printed
# to $WORK/NAME.out and $WORK/NAME.err.
client() {
  local name=$1
  shift
  COMMAND_CODE=0
  # shellcheck disable=SC2086
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG ${CLIENT_LOCALE:-LANG=C.UTF-8} \
    "$PROGRAM" "$@" > "$WORK/$name.out" 2> "$WORK/$name.err" || COMMAND_CODE=$?
}
out() { cat "$WORK/$1.out"; }
err() { cat "$WORK/$1.err"; }

step "no copy runs: every command says so and fails at once, also without a display"
for option in --capture --capture-window --settings --quit; do
  DISPLAY='' client none "$option"
  [ "$COMMAND_CODE" = 1 ] || fail "$option without a copy: exit $COMMAND_CODE"
  grep -q 'not running' "$WORK/none.err" || fail "$option without a copy said: $(err none)"
  [ ! -s "$WORK/none.out" ] || fail "$option without a copy printed: $(out none)"
done

step "arguments: help, version, an unknown one, two commands"
DISPLAY='' client help --help
[ "$COMMAND_CODE" = 0 ] && grep -q -- '--capture-window' "$WORK/help.out" || fail "--help: $COMMAND_CODE $(out help)"
DISPLAY='' client version --version
[ "$COMMAND_CODE" = 0 ] && [ "$(out version)" = "velnortool 1.0.1.0
Automatic Screen Velnor" ] || fail "--version: $(out version)"
for args in --bogus "--capture --quit" -capture; do
  # shellcheck disable=SC2086
  DISPLAY='' client bad $args
  [ "$COMMAND_CODE" = 2 ] || fail "'$args': exit $COMMAND_CODE"
  # What is wrong, then where to look.
  [ "$(wc -l < "$WORK/bad.err")" = 2 ] && [ "$(tail -n1 "$WORK/bad.err")" = \
    "Try 'velnortool --help' for more information." ] || fail "'$args' printed: $(err bad)"
done

step "the client's language: Japanese under a Japanese locale, English otherwise"
# locale; help's first line; an unknown argument; no copy running
while IFS=';' read -r locale usage unknown none; do
  CLIENT_LOCALE=$locale DISPLAY='' client help --help
  [ "$COMMAND_CODE" = 0 ] && [ "$(head -n1 "$WORK/help.out")" = "$usage" ] ||
    fail "--help under $locale: $(head -n1 "$WORK/help.out")"
  CLIENT_LOCALE=$locale DISPLAY='' client bad --bogus
  [ "$COMMAND_CODE" = 2 ] && [ "$(head -n1 "$WORK/bad.err")" = "$unknown" ] ||
    fail "--bogus under $locale: $COMMAND_CODE $(err bad)"
  CLIENT_LOCALE=$locale DISPLAY='' client none --capture
  [ "$COMMAND_CODE" = 1 ] && [ "$(err none)" = "$none" ] ||
    fail "--capture without a copy under $locale: $(err none)"
done <<'TABLE'
LANG=C.UTF-8;usage: velnortool [--capture | --capture-window | --settings | --quit];velnortool: unknown argument '--bogus';velnortool: VelnorTOOL is not running
LANG=ja_JP.UTF-8;使い方: velnortool [--capture | --capture-window | --settings | --quit];velnortool: 不明な引数 '--bogus';velnortool: VelnorTOOL は起動されていません
LANG=en_US.UTF-8 LANGUAGE=ja;使い方: velnortool [--capture | --capture-window | --settings | --quit];velnortool: 不明な引数 '--bogus';velnortool: VelnorTOOL は起動されていません
LANG=ja_JP.UTF-8 LANGUAGE=en_GB:ja;usage: velnortool [--capture | --capture-window | --settings | --quit];velnortool: unknown argument '--bogus';velnortool: VelnorTOOL is not running
LANG=C LANGUAGE=ja;usage: velnortool [--capture | --capture-window | --settings | --quit];velnortool: unknown argument '--bogus';velnortool: VelnorTOOL is not running
TABLE

free_print_keys
start_program
wait_until 20 main_window_shown || fail "the settings window did not show"
wait_until 10 test -S "$SOCKET" || fail "the running copy made no socket at $SOCKET"
[ "$(stat -c %a "$SOCKET")" = 600 ] || fail "socket mode $(stat -c %a "$SOCKET")"

step "a capture is refused while the settings window is up, in the client's language"
for option in --capture --capture-window; do
  client refused "$option"
  [ "$COMMAND_CODE" = 1 ] || fail "$option with the window up: exit $COMMAND_CODE"
  grep -q 'settings window' "$WORK/refused.err" || fail "$option refused with: $(err refused)"
done
CLIENT_LOCALE=LANG=ja_JP.UTF-8 client refused --capture
[ "$COMMAND_CODE" = 1 ] && grep -q '設定画面の表示中は撮影できません' "$WORK/refused.err" ||
  fail "--capture under a Japanese locale refused with: $(err refused)"
shot_count_is 0 || fail "a refused capture wrote $(shots)"

step "--settings with the window up leaves it up"
client settings --settings
[ "$COMMAND_CODE" = 0 ] || fail "--settings: exit $COMMAND_CODE $(err settings)"
main_window_shown || fail "the window went away"

step "in the tray, --capture prints the written file's path"
press_start_button
wait_until 10 tray_icon_shown || fail "no tray icon appeared"
client capture --capture
[ "$COMMAND_CODE" = 0 ] || fail "--capture: exit $COMMAND_CODE $(err capture)"
path=$(out capture)
[ "$path" = "$APP_DIR/$(shots | tail -n1)" ] || fail "--capture printed '$path', shots: $(shots)"
[ "$(image_size "$path")" = 1280x1024 ] || fail "--capture shot is $(image_size "$path")"

step "--capture finds the copy from a shell without XDG_RUNTIME_DIR and with another HOME"
mkdir -p "$WORK/other-home"
CLIENT_LOCALE="-u XDG_RUNTIME_DIR -u XDG_CACHE_HOME LANG=C.UTF-8 HOME=$WORK/other-home" \
  client elsewhere --capture
[ "$COMMAND_CODE" = 0 ] && [ -f "$(out elsewhere)" ] ||
  fail "--capture from another environment: exit $COMMAND_CODE $(err elsewhere)"

step "--capture-window takes the active window with its frame"
xlogo -geometry 300x200+150+120 > "$WORK/xlogo.log" 2>&1 &
_started_pids+=($!)
wait_until 10 sh -c 'xdotool search --onlyvisible --class xlogo | grep -q .' || fail "xlogo did not show"
logo=$(xdotool search --onlyvisible --class xlogo | head -n1)
activate "$logo"
frame_size=$(geometry "$(top_level "$logo")" | cut -d+ -f1)
client window --capture-window
[ "$COMMAND_CODE" = 0 ] || fail "--capture-window: exit $COMMAND_CODE $(err window)"
[ "$(image_size "$(out window)")" = "$frame_size" ] ||
  fail "--capture-window shot is $(image_size "$(out window)"), the frame is $frame_size"

step "captures sent at once are taken one after another, each answered"
pids=()
for i in 1 2 3; do
  "$PROGRAM" --capture > "$WORK/burst$i.out" 2> "$WORK/burst$i.err" &
  pids+=($!)
done
for i in 1 2 3; do
  code=0
  wait "${pids[$((i - 1))]}" || code=$?
  [ "$code" = 0 ] && [ -f "$(cat "$WORK/burst$i.out")" ] || fail "burst $i: exit $code $(cat "$WORK/burst$i.err")"
done

step "another user's connection gets no answer and takes no shot"
if [ "$(id -u)" = 0 ] && id nobody > /dev/null 2>&1; then
  before=$(ls -l --time-style=full-iso "$APP_DIR")
  # Open the way to the socket for the test; the check left is the server's
  # own look at who is calling.
  modes=$(stat -c %a "$(dirname "$XDG_RUNTIME_DIR")" "$XDG_RUNTIME_DIR")
  chmod o+x "$(dirname "$XDG_RUNTIME_DIR")" "$XDG_RUNTIME_DIR"
  chmod 666 "$SOCKET"
  answer=$(runuser -u nobody -- "$PYTHON" - "$SOCKET" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(10)
s.connect(sys.argv[1])
data = b""
try:
    s.sendall(b"capture\n")
    while chunk := s.recv(4096):
        data += chunk
except (BrokenPipeError, ConnectionResetError):
    pass  # closed unread, as it should be
print(repr(data))
PY
  ) || fail "the other user's client failed: $answer"
  chmod 600 "$SOCKET"
  chmod "$(echo "$modes" | head -n1)" "$(dirname "$XDG_RUNTIME_DIR")"
  chmod "$(echo "$modes" | tail -n1)" "$XDG_RUNTIME_DIR"
  [ "$answer" = "b''" ] || fail "the other user got the answer $answer"
  [ "$(ls -l --time-style=full-iso "$APP_DIR")" = "$before" ] || fail "the other user's command took a shot"
  client own --capture
  [ "$COMMAND_CODE" = 0 ] || fail "--capture after the other user: exit $COMMAND_CODE $(err own)"
else
  echo "skipped: needs root and the user nobody"
fi

step "--settings brings the window back from the tray"
client settings --settings
[ "$COMMAND_CODE" = 0 ] || fail "--settings: exit $COMMAND_CODE $(err settings)"
wait_until 10 main_window_shown || fail "--settings did not bring the window back"
wait_until 10 tray_icon_gone || fail "the tray icon stayed after --settings"

step "a copy that died leaves its socket; the commands then say no copy runs"
kill -KILL "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 20
[ -S "$SOCKET" ] || fail "the socket went away with SIGKILL"
client stale --capture
[ "$COMMAND_CODE" = 1 ] && grep -q 'not running' "$WORK/stale.err" || fail "stale socket: $COMMAND_CODE $(err stale)"

step "the next copy takes the socket over, and --quit ends it with the settings saved"
start_program second
wait_until 20 main_window_shown || fail "the settings window did not show"
press_start_button
wait_until 10 tray_icon_shown || fail "no tray icon appeared"
client again --capture
[ "$COMMAND_CODE" = 0 ] || fail "--capture on the new copy: exit $COMMAND_CODE $(err again)"
client quit --quit
[ "$COMMAND_CODE" = 0 ] || fail "--quit: exit $COMMAND_CODE $(err quit)"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after --quit"
[ -f "$APP_DIR/setting.ini" ] || fail "--quit saved no settings"
[ "$(ini_value Count)" -ge 2 ] || fail "saved counter $(ini_value Count)"
[ ! -e "$SOCKET" ] || fail "the socket stayed after the program ended"
echo "PASS"
