#pragma once

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "shell/mdlmain.h"
#include "ui/programstyle.h"

// What the programs that make the pictures in docs/ share: a folder with a copy of the demo
// database, and the real program started on a folder in its own look, with the demo password
// typed.
namespace Screenshot {

// The offscreen platform with one screen of a desktop's size: its own is 800 x 600, where the
// windows open made smaller to fit. Call before the application is made; the folder returned
// holds the screen's description and lives as long as the application.
inline std::unique_ptr<QTemporaryDir> useDesktopScreen()
{
    auto config = std::make_unique<QTemporaryDir>();
    QFile screens(config->filePath(QStringLiteral("screens.json")));
    if (screens.open(QIODevice::WriteOnly))
        screens.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    return config;
}

// The demo database and its settings from the build's bin folder, copied into folder.
inline void copyDemoDatabase(const QString &folder)
{
    const QDir bin(QStringLiteral(MORENDA_BIN_DIR));
    for (const QString &name : {QStringLiteral("morenda.mdb"), QStringLiteral("morenda.ini")})
        QFile::copy(bin.filePath(name), QDir(folder).filePath(name));
}

// Starts the session's program and logs in; false, with the reason, when either fails.
inline bool start(MdlMain &session)
{
    // The program's own look, as its start gives it.
    ProgramStyle::install();
    if (!session.Main()) {
        qWarning("The demo database in %s did not open.", qPrintable(session.programFolder()));
        return false;
    }
    auto *box = session.frmLogin()->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QTest::keyClicks(box, QStringLiteral("telocvik"));
    QTest::keyClick(box, Qt::Key_Return);
    if (session.frmLogin()->isVisible()) {
        qWarning("The demo password was not accepted.");
        return false;
    }
    return true;
}

} // namespace Screenshot
