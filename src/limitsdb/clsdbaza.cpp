#include "limitsdb/clsdbaza.h"

#include "limitsdb/limittables.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace {

// The detail of message 182 for a failed open: a text number and what fills its %1.
ClsDBaza::Detail failureOf(const Adodb::Error &error, const DbSettings &settings, const QString &folder)
{
    switch (error.cause) {
    case Adodb::Cause::None:
        break;
    case Adodb::Cause::NoFile:
        return {TextNo::DetailNoDatabase, folder};
    case Adodb::Cause::SeveralFiles:
        return {TextNo::DetailSeveralDatabases, error.object};
    case Adodb::Cause::NotAFile:
        return {TextNo::DetailDatabaseNotAFile, {}};
    case Adodb::Cause::LinkLoop:
        return {TextNo::DetailDatabaseLinkLoop, {}};
    case Adodb::Cause::Unreadable:
        return {TextNo::DetailDatabaseUnreadable, {}};
    case Adodb::Cause::NotJet4:
        return {TextNo::DetailNotAccess2000, {}};
    case Adodb::Cause::Encrypted:
        return {TextNo::DetailEncrypted, {}};
    case Adodb::Cause::WrongPassword:
        return {settings.password.isEmpty() ? TextNo::DetailNoPassword : TextNo::DetailWrongPassword, {}};
    case Adodb::Cause::PasswordNotSet:
        return {TextNo::DetailPasswordNotSet, {}};
    case Adodb::Cause::WrongAccount:
        return {TextNo::DetailWrongUser, {}};
    case Adodb::Cause::DamagedCatalog:
        return {TextNo::DetailDamagedCatalog, {}};
    case Adodb::Cause::DamagedTable:
        return {TextNo::DetailDamagedTable, error.object};
    case Adodb::Cause::NoTables:
        return {TextNo::DetailNoProgramTables, error.object};
    }
    return {TextNo::DetailDatabaseUnreadable, {}};
}

} // namespace

ClsDBaza::ClsDBaza(const QString &programFolder, const DbSettings &settings, QObject *parent)
    : QObject(parent)
    , ConnectStr(u"Driver={Microsoft Access Driver (*.mdb)};dbq="_s
                 + Adodb::connectionValue(programFolder + u"/morenda.mdb"_s))
    , m_settings(settings)
    , m_programFolder(programFolder)
{
}

bool ClsDBaza::Connect()
{
    if (Conn.State() != Adodb::adStateClosed)
        return false;
    m_failure = {};
    // Settings that cannot be read leave no password to open the database with.
    switch (m_settings.problem) {
    case FileFault::None:
        break;
    case FileFault::NotRegular:
        m_failure = {TextNo::DetailSettingsNotAFile, {}};
        emit ErrorConnect(Adodb::ErrorNumber::NotAFile, u"Morenda morenda.ini is not a file"_s);
        return false;
    case FileFault::LinkLoop:
        m_failure = {TextNo::DetailSettingsLinkLoop, {}};
        emit ErrorConnect(Adodb::ErrorNumber::CannotOpen,
                          u"Morenda morenda.ini is a symbolic link that leads round in a loop"_s);
        return false;
    default:
        m_failure = {TextNo::DetailSettingsUnreadable, {}};
        emit ErrorConnect(Adodb::ErrorNumber::CannotOpen, u"Morenda morenda.ini cannot be read"_s);
        return false;
    }
    Conn.setTablesReadAtOpen(LimitsDb::programTables());
    if (Conn.Open(ConnectStr, m_settings.user, m_settings.password, -1)) {
        emit ConnectCuccess(u"Morenda.mdb"_s);
        return true;
    }
    const Adodb::Error error = Conn.lastError();
    m_failure = failureOf(error, m_settings, m_programFolder);
    emit ErrorConnect(error.number, error.source + u' ' + error.description);
    return false;
}

bool ClsDBaza::Disconnect()
{
    if (Conn.State() == Adodb::adStateOpen)
        Conn.Close();
    return true;
}

bool ClsDBaza::IsConnected() const
{
    return Conn.State() == Adodb::adStateOpen;
}

QString ClsDBaza::FailureDetail() const
{
    if (IsConnected() || m_failure.text == 0)
        return {};
    return detailText(m_failure);
}

QString ClsDBaza::DetailOf(const Adodb::Error &error) const
{
    return detailText(failureOf(error, m_settings, m_programFolder));
}

QString ClsDBaza::detailText(const Detail &detail)
{
    const QString text = LoadText(detail.text);
    return detail.argument.isNull() ? text : text.arg(detail.argument);
}
