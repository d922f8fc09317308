# Shared by ./run and ./check, which set $root to the top of the source tree.

fail() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# install_packages run|check
install_packages() {
    local list package missing=() sudo=()
    if [ "$1" = run ]; then
        list=$(sed '/^# \[check\]/,$d' "$root/packages.txt")
    else
        list=$(cat "$root/packages.txt")
    fi
    command -v dpkg-query >/dev/null || fail "these scripts need Debian; packages.txt names what to install elsewhere"
    for package in $(grep -v '^#' <<<"$list"); do
        [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return

    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || fail "ask an administrator to install: ${missing[*]}"
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq || fail "the package lists could not be updated"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
        fail "these packages could not be installed: ${missing[*]}"
}

# build FOLDER [cmake options]
build() {
    local folder=$1
    shift
    cmake -S "$root" -B "$folder" -G Ninja --log-level=WARNING "$@" || fail "the build could not be configured"
    cmake --build "$folder" --parallel "$(nproc)" ${target:+--target "$target"} || fail "the build failed"
}
