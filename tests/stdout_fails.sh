#!/bin/sh
# quillmesh-cli writing to a full or closed standard output must fail with status 2 and say so.
# Usage: stdout_fails.sh QUILLMESH_CLI
cli=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf 'One. Two.\r\n' > "$dir/in.txt"
failed=0

# expect WHAT REDIRECTION ARGS...: status 2 and the message on standard error.
expect() {
    what=$1 redirect=$2
    shift 2
    case $redirect in
        full) "$cli" "$@" >/dev/full 2>"$dir/err" ;;
        closed) "$cli" "$@" >&- 2>"$dir/err" ;;
    esac
    status=$?
    if [ "$status" -ne 2 ] || ! grep -q 'could not write to standard output' "$dir/err"; then
        echo "FAIL: $what to $redirect standard output: status $status, stderr: $(cat "$dir/err")"
        failed=1
    fi
}

# Not every system has /dev/full; a closed standard output is tried everywhere.
redirects=closed
[ -w /dev/full ] && redirects="full closed"
for redirect in $redirects; do
    expect convert $redirect convert "$dir/in.txt" -
    expect divide $redirect divide "$dir/in.txt" -
    expect combine $redirect combine --format tmx "$dir/in.txt" "$dir/in.txt" -
    expect detect $redirect detect "$dir/in.txt"
    expect help $redirect --help
done
exit $failed
