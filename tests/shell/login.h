#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

#include "shell/frmlogin.h"
#include "shell/mdlmain.h"

// Logs in to a started program as the teacher does: the password typed into the login
// window's box, then Return. True when the login window has let the teacher in.
inline bool logIn(MdlMain &session, const QString &password = QStringLiteral("telocvik"))
{
    FrmLogin *login = session.frmLogin();
    if (!login || !QTest::qWaitForWindowActive(login))
        return false;
    auto *box = login->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    if (!box)
        return false;
    QTest::keyClicks(box, password);
    QTest::keyClick(box, Qt::Key_Return);
    return login->isHidden();
}
