#include "frmlogin.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProxyStyle>

#include "shell/clsedit.h"
#include "ui/buttonkeys.h"
#include "ui/fonts.h"
#include "ui/messageboxes.h"
#include "ui/pictures.h"
#include "ui/windowplacement.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui_frmlogin.h"

namespace {

// The application's style, with the password box showing every typed character as "*"
// (a style sheet would do the same at the cost of a style engine of its own).
class PasswordStars final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

FrmLogin::FrmLogin(ClsEdit &edit, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FrmLogin>())
    , m_edit(edit)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    WindowPlacement::placeOnFirstShow(*this, WindowPlacement::Centre::OnScreen);
    setWindowIcon(Pictures::windowIcon());
    m_ui->lblPass->setFont(arialFont(9.75, true));
    m_ui->txtPassword->setFont(arialFont(12, false));
    auto *stars = new PasswordStars;
    stars->setParent(this);
    m_ui->txtPassword->setStyle(stars);
    m_ui->cmdPass->setFont(arialFont(9.75, true));
    m_ui->cmdEnd->setFont(arialFont(9.75, true));

    m_ui->cmdPass->setText(LoadText(192));
    m_ui->cmdEnd->setText(LoadText(170));
    m_ui->lblPass->setText(LoadText(193));
    // Screen readers name the password box by the label above it.
    m_ui->lblPass->setBuddy(m_ui->txtPassword);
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
    const Adodb::Result<LimitsDb::PasswordCheck> check = m_edit.CheckPassword(m_ui->txtPassword->text());
    if (!check) {
        MessageBoxes::show({MsgKind::Error, TextNo::PasswordDatabaseUnreadable, TextNo::TitleError,
                            m_edit.failureDetail(check.failure())},
                           this);
        return;
    }
    switch (*check) {
    case LimitsDb::PasswordCheck::Accepted:
        // The typed text stays in the hidden box.
        hide();
        emit passwordAccepted();
        return;
    case LimitsDb::PasswordCheck::NoTable:
        // Without a password table nobody could ever get in; say so.
        MessageBoxes::show({MsgKind::Error, TextNo::PasswordUncheckable, TextNo::TitleError}, this);
        return;
    case LimitsDb::PasswordCheck::Wrong:
        MessageBoxes::show({MsgKind::Error, TextNo::WrongPassword, TextNo::TitleWarning}, this);
        return;
    }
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
