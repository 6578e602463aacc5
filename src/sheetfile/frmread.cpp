#include "frmread.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/windowplacement.h"
#include "ui_frmread.h"

FrmRead::FrmRead(const QString &folder, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_ui(std::make_unique<Ui::FrmRead>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    WindowPlacement::placeOnFirstShow(*this);
    m_ui->File1->addItems(SheetFile::listedFileNames(folder));
    // A screen reader names a list box by its label and reads the chosen file as its entry.
    m_ui->File1->setAccessibleName(LoadText(TextNo::SpokenFileList));
    connect(m_ui->cmdOpen, &QPushButton::clicked, this, &FrmRead::openSelected);
    connect(m_ui->cmdCancel, &QPushButton::clicked, this, &FrmRead::reject);
}

FrmRead::~FrmRead() = default;

QString FrmRead::selectedFileName() const
{
    const QList<QListWidgetItem *> selected = m_ui->File1->selectedItems();
    return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

void FrmRead::openSelected()
{
    SheetFile::ReadConfirmed = 1;
    SheetFile::ReadFileName = selectedFileName();
    accept();
}

void FrmRead::reject()
{
    SheetFile::ReadConfirmed = 0;
    SheetFile::ReadFileName = selectedFileName();
    QDialog::reject();
}

void FrmRead::keyPressEvent(QKeyEvent *event)
{
    // Neither button answers Enter or Esc: the dialog closes only by a click or its close box.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

namespace SheetFile {

void ReadCommand(QWidget *parent, PupilSheet &sheet, const QString &folder, QString &lastFileName,
                 const MessageSink &sink, const Evaluate &evaluate)
{
    {
        FrmRead dialog(folder, parent);
        dialog.exec();
    }
    ReadChosenFile(sheet, folder, lastFileName, sink, evaluate);
}

} // namespace SheetFile
