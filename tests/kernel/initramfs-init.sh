#!/bin/busybox sh
# The guest's first process: loads the modules, mounts the computer's root read-only with writable places on top,
# and makes that the root of the scenarios. Its output is the serial console.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
echo "guest init started"
for module in virtio_pci 9pnet_virtio 9p configfs libcomposite usb_f_hid usbhid hid_generic hci_vhci rfcomm bnep af_alg algif_hash algif_skcipher ecb cmac; do
    modprobe $module || echo "cannot load $module"
done
modprobe dummy_hcd num=2 || echo "cannot load dummy_hcd"
for word in $(cat /proc/cmdline); do
    case $word in
        atelion.source=*) source_dir=${word#*=} ;;
        atelion.build=*) build_dir=${word#*=} ;;
    esac
done
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose hostroot /host
mkdir -p /whole
mount --bind /host /whole
for place in tmp run var/tmp var/lib/bluetooth root; do
    [ -d /host/$place ] && mount -t tmpfs tmpfs /host/$place
done
# The sources and the build may lie in one of the places just covered, as a clone under /tmp does: they show through.
for folder in "$source_dir" "$build_dir"; do
    if [ ! -e "/host$folder" ] && [ -d "/whole$folder" ]; then
        mkdir -p "/host$folder" && mount --bind "/whole$folder" "/host$folder"
    fi
done
mount -t proc proc /host/proc
mount -t sysfs sys /host/sys
mount -t devtmpfs dev /host/dev
mkdir -p /host/dev/pts /host/dev/shm
mount -t devpts devpts /host/dev/pts
mount -t tmpfs tmpfs /host/dev/shm
mount -t configfs configfs /host/sys/kernel/config
mkdir -p /host/tmp/results
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 results /host/tmp/results
umount /proc /sys /dev
# Not a chroot: udev's tools refuse to work in one.
exec switch_root /host /bin/bash "$source_dir/tests/kernel/guest.sh" "$source_dir" "$build_dir" /tmp/results
