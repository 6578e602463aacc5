#pragma once

#include <QByteArray>
#include <QString>

// Where a report goes: a file, or standard output for "-". A file is written whole or not
// at all: the bytes go to a temporary file beside it, which replaces the file only once
// everything is written, so a failure never leaves a half-written report behind.
namespace ReportOutput {

inline const QString StandardOutput = QStringLiteral("-");

// False when the bytes could not be written whole; the file is then as it was before. A
// target that is a folder, FIFO or device is refused, never replaced.
bool write(const QString &target, const QByteArray &bytes);

} // namespace ReportOutput
