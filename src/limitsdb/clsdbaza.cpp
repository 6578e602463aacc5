#include "limitsdb/clsdbaza.h"

#include "limitsdb/limittables.h"

using namespace Qt::StringLiterals;

ClsDBaza::ClsDBaza(const QString &programFolder, const DbSettings &settings, QObject *parent)
    : QObject(parent)
    , ConnectStr(u"Driver={Microsoft Access Driver (*.mdb)};dbq="_s + programFolder + u"/morenda.mdb"_s)
    , m_settings(settings)
{
}

bool ClsDBaza::Connect()
{
    if (Conn.State() != Adodb::adStateClosed)
        return false;
    Conn.setTablesReadAtOpen(LimitsDb::programTables());
    if (Conn.Open(ConnectStr, m_settings.user, m_settings.password, -1)) {
        emit ConnectCuccess(u"Morenda.mdb"_s);
        return true;
    }
    const Adodb::Error error = Conn.lastError();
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
    return IsConnected() ? QString() : Conn.lastError().description;
}
