#!/bin/sh
# The credential store's real backend against a real Secret Service: a private session bus with its own
# gnome-keyring (its files in a folder of the test's own), a value written, read back by a new process,
# deleted. Skips (77) only where the session bus or the keyring cannot start here.
set -u
probe=$1
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/install-deps.sh)"; exit 77; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/taxi-keyring.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/home" "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/home/data" XDG_CONFIG_HOME="$tmp/home/config" \
       XDG_CACHE_HOME="$tmp/home/cache" PROBE="$probe"
unset XDG_CURRENT_DESKTOP KDE_FULL_SESSION DESKTOP_SESSION

dbus-run-session -- sh -s <<'INNER'
set -u
# The keyring's own unlock password, for this throw-away keyring only; fed on standard input.
printf 'throw-away-unlock' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$HOME/keyring.log" 2>&1 &
keyring=$!
trap 'kill $keyring 2>/dev/null; wait $keyring 2>/dev/null' EXIT
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
  i=$((i + 1))
  if [ $i -gt 50 ] || ! kill -0 $keyring 2>/dev/null; then
    echo "SKIP: gnome-keyring-daemon did not start a Secret Service here:"; cat "$HOME/keyring.log"; exit 77
  fi
  sleep 0.1
done

fail() { echo "FAIL: $*"; exit 1; }
svc="com.bramik.taximeter test"
value='pässwörd with spaces & "quotes"'
out=$("$PROBE" "$svc" get password_user_login) || fail "get before anything: $out"
[ "$out" = "$(printf 'lasting yes\nabsent')" ] || fail "a fresh keyring: $out"
out=$(printf '%s' "$value" | "$PROBE" "$svc" set password_user_login) || fail "set: $out"
[ "$out" = "lasting yes" ] || fail "set: $out"
out=$("$PROBE" "$svc" get password_user_login) || fail "get after a restart: $out"
[ "$out" = "$(printf 'lasting yes\nvalue %s' "$value")" ] || fail "read back after a restart: $out"
# Another service (another data folder) does not see it.
out=$("$PROBE" "$svc other" get password_user_login) || fail "get from another service: $out"
[ "$out" = "$(printf 'lasting yes\nabsent')" ] || fail "another service: $out"
out=$("$PROBE" "$svc" erase password_user_login) || fail "erase: $out"
out=$("$PROBE" "$svc" get password_user_login) || fail "get after erase: $out"
[ "$out" = "$(printf 'lasting yes\nabsent')" ] || fail "after erase: $out"
echo "ok: written, read back by a new process, deleted"
INNER
