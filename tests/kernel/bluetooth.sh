# The guest's Bluetooth scenarios, sourced by guest.sh once its USB scenarios are done: starts the system bus, the
# Bluetooth service and two virtual adapters, the first for the workbench and the second for a radar bridged to
# bench-radar, and runs bluetoothguesttest against them. Sets bluetooth_status.
bluetooth_scenarios() {
    bluetooth_status=1
    [ -e /dev/vhci ] || mknod /dev/vhci c 10 137
    mkdir -p /run/dbus /tmp/bluetooth
    dbus-daemon --system --fork || { stamp "the system bus does not start"; return; }
    # No adapter of the service publishes a Device ID record of its own: the radar's bridge publishes the radar's.
    printf '[General]\nDeviceID = false\nDiscoverableTimeout = 0\n' >/tmp/bluetooth/main.conf
    local addresses=
    start_controllers && addresses=$(for index in 0 1; do
        hciconfig hci$index | sed -n 's/.*BD Address: \([0-9A-F:]*\).*/\1/p'
    done)
    stamp "Bluetooth adapters: $(echo $addresses)"
    /usr/libexec/bluetooth/bluetoothd --nodetach --compat --configfile=/tmp/bluetooth/main.conf \
        >/tmp/bluetooth/bluetoothd.out 2>&1 &

    set -- $addresses
    if [ $# != 2 ]; then
        stamp "SKIP: the guest has no two virtual Bluetooth adapters"
        echo "the guest has no two virtual Bluetooth adapters" >"$results/skipped-bluetooth"
        sed 's/^/btvirt: /' /tmp/bluetooth/btvirt.out
        dmesg | grep -i -E 'bluetooth|hci' | tail -20
        bluetooth_status=0
        return
    fi
    local workbench=$1 radar=$2
    mkfifo /tmp/rfcommbridge
    for gadget in /sys/kernel/config/usb_gadget/radar*/UDC; do echo >$gadget; done 2>/dev/null
    # It logs every minute, as the first USB radar does, so that a download is mostly its data.
    "$build_dir/bin/bench-radar" --port 4690 --log-minutes 1 >/tmp/bluetooth/radar.out 2>&1 &
    for _ in $(seq 100); do grep -q '^Logs: ' /tmp/bluetooth/radar.out && break; sleep 0.2; done
    "$build_dir/bin/rfcomm-bridge" "$radar" 4690 /tmp/rfcommbridge >/tmp/bluetooth/bridge.out 2>&1 &
    for _ in $(seq 100); do grep -q '^listening' /tmp/bluetooth/bridge.out && break; sleep 0.2; done
    stamp "the Bluetooth scenarios start"
    QTEST_FUNCTION_TIMEOUT=900000 KERNEL_SYSTEM_BUS=unix:path=/run/dbus/system_bus_socket KERNEL_BT_WORKBENCH=$workbench KERNEL_BT_RADAR=$radar \
        KERNEL_BT_LOGS="$(sed -n 's/^Logs: //p' /tmp/bluetooth/radar.out)" \
        "$build_dir/bin/bluetoothguesttest" -o "$results/bluetooth-scenarios.txt,txt" -o -,txt
    bluetooth_status=$?
    stamp "the Bluetooth scenarios ended with $bluetooth_status"
    sed 's/^/bluetooth bridge: /' /tmp/bluetooth/bridge.out
    sed 's/^/bluetoothd: /' /tmp/bluetooth/bluetoothd.out | tail -30
}

# The kernel makes a controller of its own when the emulator takes more than a second to ask for one after opening the
# virtual HCI device, as it may on an emulated processor; the emulator then gives up, and its controllers go with it.
# Both controllers come from one emulator, since only controllers of one emulator reach each other.
start_controllers() {
    local emulator
    for attempt in 1 2 3 4 5 6; do
        btvirt -l2 >>/tmp/bluetooth/btvirt.out 2>&1 &
        emulator=$!
        for _ in $(seq 100); do
            kill -0 $emulator 2>/dev/null || break
            [ -e /sys/class/bluetooth/hci1 ] && hciconfig hci1 | grep 'BD Address: ' | grep -qv '00:00:00:00:00:00' \
                && kill -0 $emulator 2>/dev/null && return 0
            sleep 0.1
        done
        kill $emulator 2>/dev/null
        wait $emulator 2>/dev/null
        stamp "the emulator could not make its controllers (attempt $attempt)"
        for _ in $(seq 100); do [ -e /sys/class/bluetooth/hci0 ] || break; sleep 0.1; done
    done
    return 1
}
