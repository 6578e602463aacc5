#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

FileFault faultOf(const struct stat &info)
{
    return S_ISREG(info.st_mode) ? FileFault::None : FileFault::NotRegular;
}

FileFault faultOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileFault::Missing;
    case ELOOP:
        return FileFault::LinkLoop;
    default:
        return FileFault::Unreadable;
    }
}

} // namespace

FileFault state(const QString &path)
{
    return state(QFile::encodeName(path));
}

FileFault state(const QByteArray &nativePath)
{
    struct stat info {};
    if (::stat(nativePath.constData(), &info) != 0)
        return faultOfError(errno);
    return faultOf(info);
}

bool isDanglingLink(const QByteArray &nativePath)
{
    struct stat link {};
    return ::lstat(nativePath.constData(), &link) == 0 && S_ISLNK(link.st_mode)
           && state(nativePath) == FileFault::Missing;
}

FileFault open(QFile &file, QIODevice::OpenMode mode)
{
    return open(file, mode, QFile::encodeName(file.fileName()));
}

FileFault open(QFile &file, QIODevice::OpenMode mode, const QByteArray &path)
{
    // Look first, so that nothing but a regular file is ever opened; the descriptor is
    // checked again after the open, in case the name changed hands in between.
    struct stat info {};
    const bool exists = ::stat(path.constData(), &info) == 0;
    if (!exists && errno != ENOENT)
        return faultOfError(errno);
    if (exists && !S_ISREG(info.st_mode))
        return FileFault::NotRegular;
    // A link that leads nowhere is never written through: the file would appear wherever
    // the link points, outside the folder it stands in.
    struct stat link {};
    if (!exists && ::lstat(path.constData(), &link) == 0)
        return FileFault::Missing;

    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const bool writes = mode & (QIODevice::WriteOnly | QIODevice::Append);
    if (writes) {
        flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
        flags |= O_CREAT;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if (mode & QIODevice::Truncate)
            flags |= O_TRUNC;
    } else {
        if (!exists)
            return FileFault::Missing;
        flags |= O_RDONLY;
    }
    const int fd = ::open(path.constData(), flags, 0666);
    if (fd < 0)
        return errno == ENXIO ? FileFault::NotRegular : faultOfError(errno);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileFault::NotRegular;
    }
    // A regular file never blocks; the flag goes so that reads and writes behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileFault::Unreadable;
    }
    return FileFault::None;
}

Append appendLocked(const QByteArray &name, FileFault looked, QByteArrayView bytes)
{
    Append append;
    append.state = looked;
    if (looked != FileFault::None && looked != FileFault::Missing)
        return append;
    // O_NONBLOCK leaves a regular file as it is and keeps a FIFO from blocking the open. A
    // missing file is made by this open alone, and never through a link (O_EXCL does not
    // follow one): a link that leads nowhere then fails the plain open below as missing.
    // Another copy of the program may make the file in between; this one then appends to it.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    if (looked == FileFault::Missing) {
        fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
        append.created = fd >= 0;
        if (fd < 0 && errno != EEXIST) {
            append.state = faultOfError(errno);
            return append;
        }
    }
    if (fd < 0)
        fd = ::open(name.constData(), flags);
    if (fd < 0) {
        // A FIFO without a reader, a folder.
        append.state = errno == ENXIO || errno == EISDIR ? FileFault::NotRegular : faultOfError(errno);
        return append;
    }

    const bool locked = ::flock(fd, LOCK_EX) == 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        append.state = FileFault::NotRegular;
        append.created = false;
        return append;
    }
    append.fd = fd;
    append.state = FileFault::None;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    append.written = left == 0;
    if (!append.written) {
        // Whatever part of the bytes reached the file goes again.
        while (::ftruncate(fd, info.st_size) != 0 && errno == EINTR) {
        }
    }
    if (locked)
        ::flock(fd, LOCK_UN);
    return append;
}

std::optional<QList<Entry>> entries(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    QList<Entry> names;
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        names.append({name, regular});
    }
    ::closedir(dir);
    return names;
}

} // namespace RegularFile
