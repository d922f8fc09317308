#pragma once

class QIODevice;
class QuaZip;

enum class Extraction { Done, Unreadable, Unwritable };

/// Copies the archive's current entry into an open device. Only after Done does that hold exactly what was packed:
/// an entry that is cut short or fails its checksum is Unreadable.
Extraction extractCurrentEntry(QuaZip &archive, QIODevice &target);
