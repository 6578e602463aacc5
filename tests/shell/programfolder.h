#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include "tools/mkdb/fixtures.h"

// A program folder of its own for one test: morenda.mdb written by our writer and the
// settings file with the database account.
struct ProgramFolder
{
    static inline const QString databasePassword = QStringLiteral("skuska123");

    QTemporaryDir dir;

    QString path() const { return dir.path(); }

    // The database with the given tables; settingsPassword is what morenda.ini says.
    bool write(const QList<MdbWriter::Table> &tables, const QString &settingsPassword = databasePassword)
    {
        MdbWriter::Database db;
        db.tables = tables;
        return write(db, settingsPassword);
    }

    // The database as given, protected with databasePassword.
    bool write(MdbWriter::Database db, const QString &settingsPassword = databasePassword)
    {
        writeSettings(settingsPassword);
        db.password = databasePassword;
        QString error;
        const bool ok = MdbWriter::writeDatabase(db, dir.filePath(QStringLiteral("morenda.mdb")), &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

    void writeSettings(const QString &password)
    {
        QSettings settings(dir.filePath(QStringLiteral("morenda.ini")), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("database"));
        settings.setValue(QStringLiteral("user"), QStringLiteral("admin"));
        settings.setValue(QStringLiteral("password"), password);
        settings.endGroup();
        settings.sync();
    }
};

inline QList<QVariantList> passwordRows(const QStringList &passwords)
{
    QList<QVariantList> rows;
    for (const QString &password : passwords)
        rows << QVariantList{password.isNull() ? QVariant() : QVariant(password)};
    return rows;
}
