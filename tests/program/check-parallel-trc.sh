#!/bin/bash
# Files converted on another login without shared storage, as the README's
# GNU parallel line does it: a second user, reached over ssh through an sshd
# this test starts on a loopback port, who cannot read the first user's
# files. parallel --trc sends each input, runs `quorvid --run` there and
# brings the output back; over hostile names every output comes back, with
# its own name, and nothing in a name is ever run.
# Needs root (a user is added and removed) and sshd; exits 77 (skipped)
# saying why when it cannot have them.
# Usage: check-parallel-trc.sh QUORVID QUORVID_READER
set -uo pipefail
program=$1
reader=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; status=1; }
status=0

[ "$(id -u)" -eq 0 ] || skip "not root: no second user can be added"
for tool in sshd:/usr/sbin/sshd ssh:ssh parallel:parallel rsync:rsync useradd:useradd ssh-keygen:ssh-keygen; do
  command -v "${tool#*:}" >/dev/null || skip "${tool%%:*} is not installed (scripts/deps.sh --test installs it)"
done

work=$(mktemp -d)
user="qtrc$$"
sshd_pid=""
cleanup() {
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null
  id "$user" >/dev/null 2>&1 && userdel -r "$user" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
# The second user may pass through the work folder, and reads only what the
# test gives it: the program, the server's public parts, its own home.
chmod 0711 "$work"
mkdir -m 0700 "$work/first" "$work/first/in"
mkdir -m 0755 "$work/shared" "$work/shared/bin"
cp "$program" "$reader" "$work/shared/bin/"
useradd -m -d "$work/home" -s /bin/sh "$user" || skip "useradd failed"
# A locked account may not log in, even with a key.
usermod -p '*' "$user"

ssh-keygen -q -t ed25519 -N '' -f "$work/first/key" || fail "no client key"
ssh-keygen -q -t ed25519 -N '' -f "$work/shared/hostkey" || fail "no host key"
cp "$work/first/key.pub" "$work/shared/authorized_keys"
chmod 0644 "$work/shared/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/shared/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $work/shared/hostkey
AuthorizedKeysFile $work/shared/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PidFile $work/shared/sshd.pid
AllowUsers $user
MaxStartups 64
MaxSessions 64
EOF
mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$work/shared/sshd_config" 2>"$work/sshd.log" &
sshd_pid=$!
login="ssh -p $port -i $work/first/key -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -o BatchMode=yes $user@127.0.0.1"
for _ in $(seq 50); do $login true 2>/dev/null && break; sleep 0.1; done
$login true || skip "sshd on port $port does not let the second user in: $(cat "$work/sshd.log")"
# The second user really cannot read the first user's files.
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi \
  -i sine=sample_rate=8000:duration=1 -c:v mpeg4 -c:a aac -shortest "$work/first/clip.mp4" || fail "no clip"
$login cat "$work/first/clip.mp4" >/dev/null 2>&1 && fail "the second user can read the first user's files"

# Hostile names, one a NUL-separated record each (names may hold line breaks).
names=("with  two spaces.mp4" "it's.mp4" 'say "hi".mp4' '$(touch PWNED).mp4' '$HOME.mp4' '`touch PWNED`.mp4'
       'a;touch PWNED.mp4' 'a & b.mp4' 'back\slash.mp4' '-leading.mp4' 'é.mp4' '日本語.mp4' $'in\nner.mp4'
       $'tab\t.mp4')
for name in "${names[@]}"; do cp "$work/first/clip.mp4" "$work/first/in/$name"; done
cd "$work/first/in" || exit 1
printf '%s\0' "${names[@]}" >"$work/first/list"
# rsync 3.2.4 and later quote the remote side's names themselves; parallel
# quotes them already, so rsync is told to keep its old way.
RSYNC_OLD_ARGS=1 PARALLEL_SSH="ssh -p $port -i $work/first/key -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -o BatchMode=yes" \
  parallel -0 -a "$work/first/list" -j 4 -S "$user@127.0.0.1" --trc '{.}_x.mkv' \
  "$work/shared/bin/quorvid" --run --kind each --switches "'-c copy'" --out . --name _x.mkv -- './{}' \
  >"$work/parallel.out" 2>&1 || fail "parallel failed: $(head -c 3000 "$work/parallel.out")"

for name in "${names[@]}"; do
  output="${name%.mp4}_x.mkv"
  [ -s "$output" ] || { fail "'$output' did not come back"; continue; }
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "./$output")
  case "$duration" in 0.9* | 1.0* | 1.1*) ;; *) fail "'$output' lasts '$duration'" ;; esac
done
made=$(find . -mindepth 1 -name '*_x.mkv' -printf x | wc -c)
[ "$made" -eq ${#names[@]} ] || fail "$made outputs for ${#names[@]} inputs: $(ls -A)"
# Nothing ran from a name, here or there; the remote side was cleaned up.
for place in "$work/first/in" "$work/home" "$work" "$HOME"; do
  [ ! -e "$place/PWNED" ] || fail "a name was run: $place/PWNED"
done
left=$(find "$work/home" -name '*.mp4' -o -name '*.mkv' | head -3)
[ -z "$left" ] || fail "--cleanup left on the second login: $left"
[ $status -eq 0 ] && echo "parallel --trc over ssh to a second login: ${#names[@]} outputs back, OK"
exit $status
