#pragma once

#include <QObject>
#include <QString>

#include "limitsdb/adodb.h"
#include "limitsdb/settings.h"

// The program's one connection to morenda.mdb in the program folder.
class ClsDBaza final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClsDBaza)
public:
    explicit ClsDBaza(const QString &programFolder, const DbSettings &settings, QObject *parent = nullptr);

    QString ConnectStr;
    Adodb::Connection Conn;

    // False at once when already open (no notification); otherwise opens the database and
    // sends ConnectCuccess, or ErrorConnect and false when it cannot be opened.
    bool Connect();
    // Closes an open connection; always true.
    bool Disconnect();
    bool IsConnected() const;
    // Why the last Connect failed, for the teacher: the detail that goes with message 182,
    // in Slovak. Empty while no attempt has failed.
    QString FailureDetail() const;
    // The same words for a failure of a query on the open connection, such as a changed
    // file that cannot be opened again.
    QString DetailOf(const Adodb::Error &error) const;

    // A detail: the number of its text, and what fills the text's %1 (null: nothing).
    struct Detail
    {
        int text = 0;
        QString argument{};
    };

private:
    static QString detailText(const Detail &detail);

signals:
    void ConnectCuccess(const QString &SourceName);
    void ErrorConnect(qint32 ErrorNumber, const QString &ErrString);

private:
    DbSettings m_settings;
    QString m_programFolder;
    Detail m_failure;
};
