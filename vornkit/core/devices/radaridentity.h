#pragma once

class BluetoothDevice;
class USBDevice;

bool isRadar(const USBDevice &device);
/// True when one of the service records is a complete Device ID record with the radar's vendor and product.
bool isRadar(const BluetoothDevice &device);
