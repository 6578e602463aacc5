#include "limitsdb/databasefile.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <unistd.h>

#include "jet4/format.h"
#include "jet4/header.h"
#include "limitsdb/passworddigest.h"
#include "platform/regularfile.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

// Page 0 header, page 1 global usage map, page 2 the catalog's definition, and more.
constexpr qint64 MinPages = 4;

// The path itself when anything is there, else the one entry in its folder whose name
// differs only in case. Fails when there is none, and when there are several: neither is
// taken then.
Result<QString> resolveCase(const QString &path)
{
    if (RegularFile::state(path) != FileFault::Missing)
        return path;
    const QFileInfo info(path);
    const QDir dir = info.dir();
    QStringList found;
    if (dir.exists()) {
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names)
            if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                found.append(name);
    }
    if (found.size() == 1)
        return dir.filePath(found.first());
    if (found.size() > 1)
        return makeError(ErrorNumber::FileNotFound,
                         u"Could not find file %1, but %2 differing only in case"_s.arg(info.fileName(),
                                                                                        found.join(u", "_s)),
                         Cause::SeveralFiles, found.join(u", "_s));
    return makeError(ErrorNumber::FileNotFound, u"Could not find file %1"_s.arg(info.fileName()), Cause::NoFile);
}

} // namespace

Error makeError(qint32 number, const QString &description, Cause cause, const QString &object)
{
    return Error{number, u"Adodb"_s, description, cause, object};
}

Result<void> DatabaseFile::open(const QString &named, const QString &password)
{
    const Result<QString> resolved = resolveCase(named);
    if (!resolved)
        return resolved.failure();
    const QString &path = *resolved;
    m_file.setFileName(QFileInfo(path).absoluteFilePath());
    m_path = QFile::encodeName(m_file.fileName()); // opening the descriptor forgets the name
    switch (RegularFile::open(m_file, QIODevice::ReadOnly)) {
    case FileFault::None:
        break;
    case FileFault::Missing:
        return makeError(ErrorNumber::FileNotFound, u"Could not find file %1"_s.arg(QFileInfo(path).fileName()),
                         Cause::NoFile);
    case FileFault::LinkLoop:
        return makeError(ErrorNumber::CannotOpen,
                         u"'%1' is a symbolic link that leads round in a loop"_s.arg(QFileInfo(path).fileName()),
                         Cause::LinkLoop);
    case FileFault::NotRegular:
        return makeError(ErrorNumber::NotAFile, u"'%1' is not a file"_s.arg(QFileInfo(path).fileName()),
                         Cause::NotAFile);
    default:
        return makeError(ErrorNumber::CannotOpen, u"Cannot open the file %1"_s.arg(QFileInfo(path).fileName()),
                         Cause::Unreadable);
    }
    if (::fstat(m_file.handle(), &m_opened) != 0)
        return makeError(ErrorNumber::CannotOpen, u"Cannot read the database file"_s, Cause::Unreadable);

    const qint64 size = m_opened.st_size;
    if (size == 0 || size % Jet4::PageSize != 0 || size < MinPages * Jet4::PageSize)
        return makeError(ErrorNumber::NotADatabase,
                         u"Unrecognized database format: the file is empty, cut short or not a database"_s,
                         Cause::NotJet4);
    if (size / Jet4::PageSize > 0xFFFFFF)
        return makeError(ErrorNumber::NotADatabase, u"Unrecognized database format: the file is too large"_s,
                         Cause::NotJet4);
    m_pageCount = quint32(size / Jet4::PageSize);

    const std::optional<QByteArray> first = page(0);
    if (!first)
        return makeError(ErrorNumber::CannotOpen, u"Cannot read the header page"_s, Cause::Unreadable);
    const std::optional<Jet4::Header> header = Jet4::decodeHeader(*first);
    if (!header || header->version != 1)
        return makeError(ErrorNumber::NotADatabase, u"Unrecognized database format"_s, Cause::NotJet4);
    if (header->databaseKey != 0)
        return makeError(ErrorNumber::NotADatabase, u"Unrecognized database format: encrypted database"_s,
                         Cause::Encrypted);
    // A password given for a file without one is refused as well: no source says that Access
    // opens such a file, and the teacher learns which of the two to mend.
    if (!PasswordDigest::matches(password, header->password))
        return header->password.isEmpty()
                   ? makeError(ErrorNumber::WrongPassword, u"Not a valid password: the database has none"_s,
                               Cause::PasswordNotSet)
                   : makeError(ErrorNumber::WrongPassword, u"Not a valid password"_s, Cause::WrongPassword);
    return {};
}

std::optional<QByteArray> DatabaseFile::page(quint32 number) const
{
    if (number >= m_pageCount)
        return std::nullopt;
    // A buffer of the page's size that the compiler sees, so that the read is a checked one.
    std::array<char, Jet4::PageSize> buffer;
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::pread(m_file.handle(), buffer.data() + done, buffer.size() - done,
                                  off_t(qint64(number) * Jet4::PageSize + qint64(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += std::size_t(n);
    }
    return QByteArray(buffer.data(), qsizetype(buffer.size()));
}

bool DatabaseFile::changed() const
{
    struct stat now {};
    return ::stat(m_path.constData(), &now) != 0 || now.st_dev != m_opened.st_dev || now.st_ino != m_opened.st_ino
           || now.st_size != m_opened.st_size || now.st_mtim.tv_sec != m_opened.st_mtim.tv_sec
           || now.st_mtim.tv_nsec != m_opened.st_mtim.tv_nsec;
}

} // namespace Adodb
