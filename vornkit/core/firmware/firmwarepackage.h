#pragma once

#include <QString>

#include <variant>

/// A zip archive of firmware images, with a manifest that says which image is meant for which platform.
/// Usable on any thread.
namespace FirmwarePackage {

enum class Error { NoFolder, NoArchive, NoManifest, NoImageForPlatform, ImageUnreadable, ImageUnwritable };

/// Goes by the suffix alone; any other file is a bare image.
bool isPackage(const QString &fileName);

/// Writes the image for the platform into the folder, under the name that the manifest gives it. Answers its path.
std::variant<QString, Error> extractImage(const QString &fileName, const QString &platform, const QString &folder);

} // namespace FirmwarePackage
