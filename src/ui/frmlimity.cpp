#include "ui/frmlimity.h"

#include <QScreen>
#include <QScrollBar>

#include "limitsdb/limittables.h"
#include "ui/messageboxes.h"
#include "ui/texts/textnumbers.h"
#include "ui/texts/texttable.h"
#include "ui_frmlimity.h"

FrmLimity::FrmLimity(Adodb::Connection &conn, QString &lastSql, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FrmLimity>())
    , m_conn(conn)
    , m_lastSql(lastSql)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    m_txtLimity = {m_ui->txtLimity0, m_ui->txtLimity1, m_ui->txtLimity2, m_ui->txtLimity3};
    // The header boxes lie over the top of the columns.
    for (QLineEdit *header : {m_ui->txtDisc, m_ui->txtZnamka, m_ui->txtOd, m_ui->txtDo})
        header->raise();

    m_ui->txtDisc->setText(LoadText(159));
    m_ui->txtZnamka->setText(LoadText(163));
    m_ui->txtOd->setText(LoadText(197));
    m_ui->txtDo->setText(LoadText(198));

    m_ui->VScroll1->setMinimum(0);
    m_ui->VScroll1->setMaximum(30);
    m_ui->VScroll1->setSingleStep(3);
    m_ui->VScroll1->setPageStep(15);
    connect(m_ui->VScroll1, &QScrollBar::valueChanged, this, &FrmLimity::VScroll1_Change);
}

FrmLimity::~FrmLimity() = default;

void FrmLimity::ShowLimits(quint8 year)
{
    if (year < 5 || year > 9)
        return;
    Adodb::Error error;
    const auto columns = LimitsDb::limitColumns(m_conn, year, m_ui->VScroll1->value(), m_lastSql, &error);
    for (size_t i = 0; i < m_txtLimity.size(); ++i)
        m_txtLimity[i]->setPlainText(columns ? (*columns)[i] : QString());

    if (!m_placed) {
        m_placed = true;
        const QRect area = (parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
        move(area.center() - rect().center());
    }
    if (isHidden())
        show();
    setWindowTitle(LoadText(194 + year));
    m_ui->txtDisc->setFocus();
    if (!columns)
        MessageBoxes::show({MsgKind::Error, TextNo::LimitsUnreadable, TextNo::TitleError}, this);
}

void FrmLimity::VScroll1_Change()
{
    // Every caption begins with the digit of its year.
    const QString caption = windowTitle();
    if (!caption.isEmpty() && caption.front().isDigit())
        ShowLimits(quint8(caption.front().digitValue()));
}
