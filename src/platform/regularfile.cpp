#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

State stateOf(const struct stat &info)
{
    return S_ISREG(info.st_mode) ? State::Regular : State::NotRegular;
}

State stateOfError(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP ? State::Missing : State::Unreadable;
}

} // namespace

State state(const QString &path)
{
    return state(QFile::encodeName(path));
}

State state(const QByteArray &nativePath)
{
    struct stat info {};
    if (::stat(nativePath.constData(), &info) != 0)
        return stateOfError(errno);
    return stateOf(info);
}

State open(QFile &file, QIODevice::OpenMode mode)
{
    return open(file, mode, QFile::encodeName(file.fileName()));
}

State open(QFile &file, QIODevice::OpenMode mode, const QByteArray &path)
{
    // Look first, so that nothing but a regular file is ever opened; the descriptor is
    // checked again after the open, in case the name changed hands in between.
    struct stat info {};
    const bool exists = ::stat(path.constData(), &info) == 0;
    if (!exists && errno != ENOENT)
        return stateOfError(errno);
    if (exists && !S_ISREG(info.st_mode))
        return State::NotRegular;
    // A link that leads nowhere is never written through: the file would appear wherever
    // the link points, outside the folder it stands in.
    struct stat link {};
    if (!exists && ::lstat(path.constData(), &link) == 0)
        return State::Missing;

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
            return State::Missing;
        flags |= O_RDONLY;
    }
    const int fd = ::open(path.constData(), flags, 0666);
    if (fd < 0)
        return errno == ENXIO ? State::NotRegular : stateOfError(errno);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return State::NotRegular;
    }
    // A regular file never blocks; the flag goes so that reads and writes behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return State::Unreadable;
    }
    return State::Regular;
}

QList<QByteArray> entryNames(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace RegularFile
