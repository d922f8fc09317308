#!/bin/bash
# The guest's first process once the computer's root is its root: starts udev and the radars, then the workbench's
# scenarios, and powers the guest off.
#
#     guest.sh SOURCE-DIR BUILD-DIR RESULTS-DIR
set -u
source_dir=$1 build_dir=$2 results=$3
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ln -sf /proc/self/fd /dev/fd
exec > >(tee "$results/guest.log") 2>&1
started=$(date +%s%N)
stamp() { local tenths=$(( ($(date +%s%N) - started) / 100000000 )); printf "[%5d.%d s] %s\n" $((tenths / 10)) $((tenths % 10)) "$*"; }
finish() {
    echo "$1" >"$results/status"
    stamp "result $1"
    sync
    echo o >/proc/sysrq-trigger
    sleep 60
}

stamp "kernel $(uname -r), $(nproc) processors, clock $(cat /sys/devices/system/clocksource/clocksource0/current_clocksource)"
ip link set lo up
/lib/systemd/systemd-udevd --daemon || finish 1
udevadm trigger --action=add --subsystem-match=usb --subsystem-match=hid --subsystem-match=hidraw --subsystem-match=bluetooth && udevadm settle --timeout=60
stamp "udev is running"

gadgets=/sys/kernel/config/usb_gadget
# A vendor page with 64-byte input and output reports and no report numbers.
descriptor='\x06\x00\xff\x09\x01\xa1\x01\x15\x00\x26\xff\x00\x75\x08\x95\x40\x09\x01\x81\x02\x95\x40\x09\x01\x91\x02\xc0'
for number in 1 2; do
    gadget=$gadgets/radar$number
    mkdir -p $gadget/strings/0x409 $gadget/configs/c.1/strings/0x409 $gadget/functions/hid.radar
    echo 0x1f1e >$gadget/idVendor
    echo 0x8000 >$gadget/idProduct
    echo "Vorn" >$gadget/strings/0x409/manufacturer
    echo "Vorn Tiro" >$gadget/strings/0x409/product
    printf 'KERNEL%04d' $number >$gadget/strings/0x409/serialnumber
    echo 64 >$gadget/functions/hid.radar/report_length
    printf "$descriptor" >$gadget/functions/hid.radar/report_desc
    ln -s $gadget/functions/hid.radar $gadget/configs/c.1/
    mkfifo /tmp/bridge$number
    port=$((4680 + number))
    # The first radar logs every minute, as a radar on a busy road may: a download is then mostly its data, and not
    # the two exchanges that each file begins and ends with.
    "$build_dir/bin/bench-radar" --port $port --log-minutes $((number == 1 ? 1 : 15)) >/tmp/radar$number.out 2>&1 &
    "$build_dir/bin/hidg-bridge" /dev/hidg$((number - 1)) $port /tmp/bridge$number >/tmp/bridge$number.out 2>&1 &
done
for number in 1 2; do
    for _ in $(seq 100); do grep -q '^Logs: ' /tmp/radar$number.out && break; sleep 0.2; done
done
# The first radar is plugged in before the workbench starts, the second one while it runs.
echo dummy_udc.0 >$gadgets/radar1/UDC
udevadm settle
stamp "radar 1 plugged in: $(ls /dev/hidraw* 2>/dev/null | tr '\n' ' ')"

export QTEST_DISABLE_STACK_DUMP=1 QT_QPA_PLATFORM=offscreen KERNEL_RESULTS=$results KERNEL_GADGETS=$gadgets
export KERNEL_RADAR_LOGS="$(sed -n 's/^Logs: //p' /tmp/radar1.out):$(sed -n 's/^Logs: //p' /tmp/radar2.out)"
stamp "the workbench's scenarios start"
"$build_dir/bin/kernelguesttest" -o "$results/scenarios.txt,txt" -o -,txt
status=$?
stamp "the workbench's scenarios ended with $status"
for number in 1 2; do sed "s/^/bridge $number: /" /tmp/bridge$number.out; done
source "$source_dir/tests/kernel/bluetooth.sh"
bluetooth_scenarios
[ $status = 0 ] && status=$bluetooth_status
finish $status
