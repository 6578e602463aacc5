#include "platform/wholefile.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include "platform/regularfile.h"

namespace WholeFile {

bool write(const QString &target, const QByteArray &bytes, std::optional<QFileDevice::Permissions> permissions)
{
    if (target == StandardOutput) {
        const std::size_t written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        return written == std::size_t(bytes.size()) && std::fflush(stdout) == 0;
    }
    // The temporary file would take the place of a folder, FIFO or device of that name, and
    // through a link that leads nowhere the file would appear wherever the link points.
    const FileFault state = RegularFile::state(target);
    if (state != FileFault::None && state != FileFault::Missing)
        return false;
    if (state == FileFault::Missing && RegularFile::isDanglingLink(QFile::encodeName(target)))
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        return false;
    }
    // A write that fits the buffer fails only when it is flushed, and commit() does not tell a
    // failed flush: a full disk would replace the file with its first part.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace WholeFile
