#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Files written whole or not at all (reports, databases, settings), or standard output for
// "-". The bytes go to a temporary file beside the target, which replaces it only once
// everything is written and flushed, so a failure (a full disk) never leaves a half-written
// file behind: the file that was there stays as it was.
namespace WholeFile {

inline const QString StandardOutput = QStringLiteral("-");

// False when the bytes could not be written whole; the file is then as it was before. A
// target that is a folder, FIFO or device is refused, never replaced, and so is a symbolic
// link that leads nowhere. With permissions, the file has them from the moment it takes the
// target's place.
bool write(const QString &target, const QByteArray &bytes,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace WholeFile
