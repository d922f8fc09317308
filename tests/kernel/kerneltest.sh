#!/usr/bin/env bash
# Boots a stock Debian kernel in QEMU, with this computer's root shared read-only, and runs the workbench there
# against radars that are real USB devices, and against one that it reaches over the kernel's Bluetooth. Exits 77 when
# no guest can be started here, which ctest reports as a skip.
#
#     kerneltest.sh SOURCE-DIR BUILD-DIR
set -u
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
skip() { echo "SKIP: $*"; exit 77; }

for tool in qemu-system-x86_64 busybox apt-get dpkg-deb depmod; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
busybox=$(command -v busybox)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/atelion-kernel
mkdir -p "$cache"
package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-6\.1\.0-[0-9]+-amd64$/ { print $2; exit }')
[ -n "$package" ] || package=$(apt-cache search --names-only '^linux-image-6\.1\.0-[0-9]+-amd64$' | awk '{ print $1 }' | sort -V | tail -1)
[ -n "$package" ] || skip "apt offers no Debian 12 kernel"
deb=$(ls "$cache/${package}"_*.deb 2>/dev/null | tail -1)
if [ -z "$deb" ]; then
    (cd "$cache" && apt-get download "$package") || skip "the kernel package cannot be fetched"
    deb=$(ls "$cache/${package}"_*.deb | tail -1)
fi
release=${package#linux-image-}
tree=$cache/$release
if [ ! -f "$tree/lib/modules/$release/modules.dep" ]; then
    rm -rf "$tree" && mkdir -p "$tree"
    dpkg-deb -x "$deb" "$tree" && depmod -b "$tree" "$release" || { echo "FAIL: cannot unpack $deb"; exit 1; }
fi

work=$build_dir/kernel
results=$work/results
rm -rf "$work/initramfs" "$results"
mkdir -p "$work/initramfs"/{bin,proc,sys,dev,host,results} "$results"
root=$work/initramfs
cp "$busybox" "$root/bin/busybox"
modules=$tree/lib/modules/$release
wanted="9p 9pnet_virtio virtio_pci virtio_console dummy_hcd libcomposite usb_f_hid usbhid hid_generic configfs
    hci_vhci rfcomm bnep af_alg algif_hash algif_skcipher ecb cmac"
needed=$(for module in $wanted; do
    line=$(grep -E "(^|/)${module//_/[_-]}\.ko:" "$modules/modules.dep") || { echo "missing $module" >&2; continue; }
    echo "${line%%:*}"
    for dependency in ${line#*:}; do echo "$dependency"; done
done | sort -u)
for file in $needed; do
    mkdir -p "$root/lib/modules/$release/$(dirname "$file")"
    cp "$modules/$file" "$root/lib/modules/$release/$file"
done
grep -F -f <(printf '%s:\n' $needed) "$modules/modules.dep" >"$root/lib/modules/$release/modules.dep"
cp "$source_dir/tests/kernel/initramfs-init.sh" "$root/init"
chmod +x "$root/init"
(cd "$root" && find . | "$busybox" cpio -o -H newc 2>/dev/null | gzip -1) >"$work/initramfs.cpio.gz"

console=$work/console.log
run_guest() {
    local accel=$1 kernel_options=${2:-}
    timeout --foreground 1500 qemu-system-x86_64 $accel -m 4096 -smp 4 -nographic -no-reboot \
        -kernel "$tree/boot/vmlinuz-$release" -initrd "$work/initramfs.cpio.gz" \
        -append "console=ttyS0 panic=-1 quiet loglevel=4 $kernel_options atelion.source=$source_dir atelion.build=$build_dir" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        -virtfs local,path="$results",mount_tag=results,security_model=none,multidevs=remap \
        -nic none >"$console" 2>&1 </dev/null &
    qemu=$!
}

started=$(date +%s)
accelerator=TCG
if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
    # Some hypervisors offer a KVM that cannot start a stock kernel: take it only if the kernel gets as far as init.
    run_guest "-enable-kvm -cpu host"
    for _ in $(seq 40); do
        grep -q 'guest init started' "$console" 2>/dev/null && break
        kill -0 $qemu 2>/dev/null || break
        sleep 1
    done
    if grep -q 'guest init started' "$console"; then
        accelerator=KVM
    else
        kill $qemu 2>/dev/null; wait $qemu 2>/dev/null
        rm -rf "$results" && mkdir -p "$results"
    fi
fi
if [ $accelerator = TCG ]; then
    # The emulated HPET, which the kernel would otherwise take for its clock, costs more to read than most of what
    # is timed: the processors' own counter serves, as they count at one steady rate.
    run_guest "-accel tcg,thread=multi -cpu max" "clocksource=tsc tsc=reliable"
fi
wait $qemu
qemu_status=$?
ended=$(date +%s)

echo "Guest under $accelerator, $((ended - started)) s in all"
cat "$results/guest.log" 2>/dev/null || cat "$console"
grep -q 'guest init started' "$console" || {
    tail -40 "$console"
    [ $qemu_status -eq 124 ] && { echo "FAIL: the guest did not start within the time"; exit 1; }
    skip "no guest can be booted here (qemu exit $qemu_status)"
}
[ -f "$results/status" ] || { echo "FAIL: the guest gave no result"; tail -40 "$console"; exit 1; }
for figure in "$results"/figure-*; do
    [ -f "$figure" ] && echo "${figure##*/figure-} $(cat "$figure")"
done
[ -f "$results/skipped-bluetooth" ] && echo "SKIP (Bluetooth scenarios): $(cat "$results/skipped-bluetooth")"
status=$(cat "$results/status")
echo "Guest's result: $status (log in $results, console in $console)"
[ "$status" = 0 ]
