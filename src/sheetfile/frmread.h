#pragma once

#include <QDialog>

#include <memory>

#include "sheetfile/readchoice.h"

namespace Ui {
class FrmRead;
}

// The open dialog: the text files of the program folder. Every way of closing it sets
// ReadConfirmed and ReadFileName.
class FrmRead final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmRead)

public:
    explicit FrmRead(const QString &folder, QWidget *parent = nullptr);
    ~FrmRead() override;

    // The name of the selected file, empty when none is selected.
    QString selectedFileName() const;

    // Cancel, the close box: not confirmed.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openSelected();

    const std::unique_ptr<Ui::FrmRead> m_ui;
};

namespace SheetFile {

// The Read command: shows the open dialog on the files of folder modally, then reads the
// chosen file into the sheet.
void ReadCommand(QWidget *parent, PupilSheet &sheet, const QString &folder, QString &lastFileName,
                 const MessageSink &sink, const Evaluate &evaluate);

} // namespace SheetFile
