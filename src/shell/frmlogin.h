#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmLogin;
}
class ClsEdit;

// The login gate: the main window takes no input until a password stored in the database
// has been typed. The window hides itself on a match; its End button and close box end
// the program (the shell closes the main window on unloaded()).
class FrmLogin final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmLogin)

public:
    explicit FrmLogin(ClsEdit &edit, QWidget *parent = nullptr);
    ~FrmLogin() override;

    // The password check of the Ok button and of Enter in the password box.
    void checkPassword();

signals:
    void passwordAccepted(); // the window has hidden itself
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    const std::unique_ptr<Ui::FrmLogin> m_ui;
    ClsEdit &m_edit;
};
