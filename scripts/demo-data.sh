#!/usr/bin/env bash
# demo-data.sh RESOURCES DATA PORT
# Fills the data folder DATA for the demo and the tour: the sample map, a copy of the example project, and the bench
# radar that listens on PORT as a remote radar. RESOURCES is the workbench's share/atelion folder.
set -euo pipefail
resources=$1 data=$2 port=$3
maps=com.revuvedavazudivavod.geoshelf

mkdir -p "$data/$maps"
cp "$resources/$maps/sampletown.ctm1" "$data/$maps/"
cp -r "$resources/examples/speed-sign" "$data/"
cat >"$data/remote-devices.xml" <<XML
<remoteDevices>
  <device factoryId="com.revuvedavazudivavod.vornkit.vorndevicefactory" id="bench-radar"
          type="com.revuvedavazudivavod.vornkit.vornremotedevice">
    <name>Bench Radar</name>
    <activeChannel>com.revuvedavazudivavod.atelion.tcpchannel</activeChannel>
    <remoteAccessFactory id="com.revuvedavazudivavod.atelion.tcpaccess" host="127.0.0.1" port="$port"/>
  </device>
</remoteDevices>
XML
