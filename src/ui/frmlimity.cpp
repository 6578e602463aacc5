#include "ui/frmlimity.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "limitsdb/limittables.h"
#include "ui/fonts.h"
#include "ui/messageboxes.h"
#include "ui/windowplacement.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui_frmlimity.h"

FrmLimity::FrmLimity(Adodb::Connection &conn, QString &lastSql, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FrmLimity>())
    , m_conn(conn)
    , m_lastSql(lastSql)
{
    // The columns show 30 whole rows between the header boxes and the window's lower edge, so
    // that with the scroll bar at its maximum of 30 every row of a 60-row table has been in
    // sight, and the longest title fits its column: Arial 8 pt (lines about 12.6 pixels apart)
    // and a text margin of 2 pixels instead of the toolkit's 4.
    setFont(arialFont(8, false));
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    WindowPlacement::placeOnFirstShow(*this, WindowPlacement::Centre::OnScreen);
    m_txtLimity = {m_ui->txtLimity0, m_ui->txtLimity1, m_ui->txtLimity2, m_ui->txtLimity3};
    for (QPlainTextEdit *column : m_txtLimity) {
        column->document()->setDocumentMargin(ColumnMargin);
        column->viewport()->installEventFilter(this);
    }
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
    const Adodb::Result<std::array<QString, 4>> columns =
        LimitsDb::limitColumns(m_conn, year, m_ui->VScroll1->value(), m_lastSql);
    for (size_t i = 0; i < m_txtLimity.size(); ++i)
        m_txtLimity[i]->setPlainText(columns ? (*columns)[i] : QString());

    if (isHidden())
        show();
    m_year = year;
    setWindowTitle(LoadText(194 + year));
    m_ui->txtDisc->setFocus();
    if (!columns)
        MessageBoxes::show({MsgKind::Error, TextNo::LimitsUnreadable, TextNo::TitleError}, this);
}

bool FrmLimity::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    // The wheel over a column moves the scroll bar by its small change a notch, as its arrows
    // do, and so refills the columns; the columns themselves never scroll. Fine steps of a
    // touchpad or a smooth wheel add up to notches.
    m_wheelDelta += static_cast<QWheelEvent *>(event)->angleDelta().y();
    while (m_wheelDelta >= WheelNotch) {
        m_wheelDelta -= WheelNotch;
        m_ui->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    }
    while (m_wheelDelta <= -WheelNotch) {
        m_wheelDelta += WheelNotch;
        m_ui->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    return true;
}

void FrmLimity::VScroll1_Change()
{
    // The year of the shown table; before the first fill there is none.
    if (m_year != 0)
        ShowLimits(m_year);
}
