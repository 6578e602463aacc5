#include "frmlogin.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "limitsdb/adodb.h"
#include "shell/clsedit.h"
#include "ui/buttonkeys.h"
#include "ui/fonts.h"
#include "ui/messageboxes.h"
#include "ui/pictures.h"
#include "ui/texts/textnumbers.h"
#include "ui/texts/texttable.h"
#include "ui_frmlogin.h"

FrmLogin::FrmLogin(ClsEdit &edit, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FrmLogin>())
    , m_edit(edit)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowIcon(Pictures::windowIcon());
    m_ui->lblPass->setFont(arialFont(9.75, true));
    m_ui->txtPassword->setFont(arialFont(12, false));
    m_ui->txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_ui->cmdPass->setFont(arialFont(9.75, true));
    m_ui->cmdEnd->setFont(arialFont(9.75, true));

    m_ui->cmdPass->setText(LoadText(192));
    m_ui->cmdEnd->setText(LoadText(170));
    m_ui->lblPass->setText(LoadText(193));
    setWindowTitle(LoadText(195));

    // Neither button is the default: Enter in the password box is the check, Return on a
    // focused button presses that button.
    ButtonKeys::pressOnReturn({m_ui->cmdPass, m_ui->cmdEnd});
    connect(m_ui->cmdPass, &QPushButton::clicked, this, &FrmLogin::checkPassword);
    connect(m_ui->txtPassword, &QLineEdit::returnPressed, this, &FrmLogin::checkPassword);
    connect(m_ui->cmdEnd, &QPushButton::clicked, this, &FrmLogin::close);
}

FrmLogin::~FrmLogin() = default;

void FrmLogin::checkPassword()
{
    std::unique_ptr<Adodb::Recordset> passwords = m_edit.FindPassword();
    // The typed text is compared lower-cased, exactly; stored capitals can never match.
    const QString typed = m_ui->txtPassword->text().toLower();
    bool matched = false;
    bool readable = passwords && passwords->State() == Adodb::adStateOpen;
    while (readable && !passwords->Eof()) {
        const std::optional<QVariant> stored = passwords->Fields(QStringLiteral("HeslaProgram"));
        if (!stored) {
            readable = false; // the table has no such column
            break;
        }
        if (!stored->isNull() && stored->toString() == typed) {
            matched = true;
            break;
        }
        passwords->MoveNext();
    }
    passwords.reset();

    if (matched) {
        hide();
        emit passwordAccepted();
        return;
    }
    if (!readable) {
        // Without a readable password table nobody could ever get in; say so.
        MessageBoxes::show({MsgKind::Error, TextNo::PasswordUncheckable, TextNo::TitleError}, this);
        return;
    }
    MessageBoxes::show({MsgKind::Error, TextNo::WrongPassword, TextNo::TitleWarning}, this);
}

void FrmLogin::closeEvent(QCloseEvent *event)
{
    // Not QDialog's handling, which would only hide the window as if the login had passed.
    event->accept();
    emit unloaded();
}

void FrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Neither button is the cancel button: Esc does not leave the login.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmLogin::reject()
{
    // A dialog's reject would hide the window, which here means "logged in".
    close();
}
