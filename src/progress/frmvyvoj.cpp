#include "progress/frmvyvoj.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

#include "report/exportbuttons.h"
#include "schoolinfo/schoolinfo.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/windowplacement.h"

namespace ProgressWindow {

// The records as the table shows them; a line's cells are made only when it is drawn, so a
// file of many thousand records opens at once.
class RecordModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The records replaced by change, within the model's reset: whoever the reset's start
    // reaches still sees the records it showed.
    void replaceRecords(const QList<PupilProgress::Record> *records, const std::function<void()> &change)
    {
        beginResetModel();
        change();
        m_records = records;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_records ? 0 : int(m_records->size());
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || !m_records)
            return {};
        return PupilProgress::tableCells(m_records->at(index.row())).value(index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return m_headers.value(section);
    }

private:
    const QList<PupilProgress::Record> *m_records = nullptr;
    const QStringList m_headers = PupilProgress::tableHeaders();
};

// The charts three to a row, each as the document draws it. Two rows are whole in the height
// the scroll area shows, the charts drawn lower where the window is low; the rest scroll.
class ChartsView final : public QWidget
{
public:
    static constexpr int Columns = 3;
    static constexpr int ChartHeight = 190; // where there is room
    static constexpr int LowestChart = 120; // below this, the charts scroll

    using QWidget::QWidget;

    void setCharts(const QList<ProgressCharts::Chart> *charts, int records)
    {
        m_charts = charts;
        m_records = records;
        fit();
    }

    int rows() const { return m_charts ? int((m_charts->size() + Columns - 1) / Columns) : 0; }
    int rowHeight() const { return m_rowHeight; }

protected:
    // The scroll area's viewport, resized: the rows take its height.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == parentWidget()) {
            m_shownHeight = static_cast<QResizeEvent *>(event)->size().height();
            fit();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_charts)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const qreal width = qreal(this->width()) / Columns;
        for (qsizetype i = 0; i < m_charts->size(); ++i) {
            const QRectF cell(width * qreal(i % Columns), qreal(m_rowHeight * (i / Columns)), width, m_rowHeight);
            ProgressCharts::draw(painter, cell.adjusted(8, 6, -8, -6), m_charts->at(i), m_records);
        }
    }

private:
    void fit()
    {
        const int shown = qMin(rows(), 2);
        m_rowHeight = shown > 0 ? qBound(LowestChart, m_shownHeight / shown, ChartHeight) : ChartHeight;
        setMinimumHeight(rows() * m_rowHeight);
        update();
    }

    const QList<ProgressCharts::Chart> *m_charts = nullptr;
    int m_records = 0;
    int m_shownHeight = ChartHeight * 2;
    int m_rowHeight = ChartHeight;
};

} // namespace ProgressWindow

FrmVyvoj::FrmVyvoj(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_lblZiak(new QLabel(this))
    , m_splitter(new QSplitter(Qt::Vertical, this))
    , m_scroll(new QScrollArea)
    , m_chartsView(new ProgressWindow::ChartsView)
    , m_grdZaznamy(new QTableView(this))
    , m_lblProblemy(new QLabel(this))
    , m_model(new ProgressWindow::RecordModel(this))
    , m_export(new ExportButtons(this, {[this] { return PupilProgress::progressCsv(m_progress); },
                                        [this] { return ProgressDocument::pdf(document()); },
                                        [this](QPagedPaintDevice &device) {
                                            return ProgressDocument::print(device, document());
                                        },
                                        [this] { return ProgressDocument::fileStem(m_progress.pupil); }}))
{
    setObjectName(QStringLiteral("FrmVyvoj"));
    setWindowTitle(LoadText(TextNo::ProgressCaption));
    m_lblZiak->setObjectName(QStringLiteral("lblZiak"));
    QFont heading = m_lblZiak->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    m_lblZiak->setFont(heading);
    m_chartsView->setObjectName(QStringLiteral("grfVyvoj"));
    m_grdZaznamy->setObjectName(QStringLiteral("grdZaznamy"));
    m_lblProblemy->setObjectName(QStringLiteral("lblProblemy"));
    m_lblProblemy->setWordWrap(true);
    m_lblProblemy->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_lblZiak, 1);
    m_export->addButtons(tools);

    m_scroll->setObjectName(QStringLiteral("scrVyvoj"));
    m_scroll->setWidget(m_chartsView);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->installEventFilter(m_chartsView);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_splitter->addWidget(m_scroll);
    m_splitter->addWidget(m_grdZaznamy);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_lblProblemy);

    m_grdZaznamy->setModel(m_model);
    m_grdZaznamy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdZaznamy->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdZaznamy->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdZaznamy->verticalHeader()->hide();
    m_grdZaznamy->verticalHeader()->setDefaultSectionSize(m_grdZaznamy->fontMetrics().height() + 6);
    m_grdZaznamy->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    resize(1100, 760);
    WindowPlacement::placeOnFirstShow(*this);

    // Activated is a double click and Enter alike.
    connect(m_grdZaznamy, &QTableView::activated, this, &FrmVyvoj::chooseRow);
}

FrmVyvoj::~FrmVyvoj() = default;

void FrmVyvoj::showProgress(const PupilProgress::Progress &progress, const QList<ProgressCharts::Chart> &charts,
                            const QString &folder)
{
    m_model->replaceRecords(&m_progress.records, [&] { m_progress = progress; });
    m_charts = charts;
    m_folder = folder;
    m_export->setFolder(folder);
    setWindowTitle(ProgressDocument::title(m_progress));
    m_lblZiak->setText(ProgressDocument::pupilLine(m_progress));
    m_chartsView->setCharts(&m_charts, int(m_progress.records.size()));
    // Two rows of charts in sight, whole with their labels inside the scroll area's frame, the
    // table below them; the rest of the charts scroll.
    const int chartRows = int(qMin<qsizetype>(2, (m_charts.size() + ProgressWindow::ChartsView::Columns - 1)
                                                      / ProgressWindow::ChartsView::Columns));
    const int chartsHeight = chartRows * ProgressWindow::ChartsView::ChartHeight + 2 * m_scroll->frameWidth();
    // Before the window is first shown, the splitter has no height of its own yet.
    const int total = qMax(m_splitter->height(), height() - 80);
    m_splitter->setSizes({chartsHeight, qMax(120, total - chartsHeight)});
    // Columns sized by the header and the first lines, not by every one of many records.
    QHeaderView *header = m_grdZaznamy->horizontalHeader();
    header->setResizeContentsPrecision(20);
    header->resizeSections(QHeaderView::ResizeToContents);

    const QStringList problems = PupilProgress::problems(m_progress);
    m_lblProblemy->setText(problems.join(u'\n'));
    m_lblProblemy->setVisible(!problems.isEmpty());
}

void FrmVyvoj::chooseRow(const QModelIndex &index)
{
    if (index.isValid())
        emit recordChosen(m_progress.pupil, m_progress.records.at(index.row()).number);
}

ProgressDocument::Content FrmVyvoj::document() const
{
    return {m_progress, m_charts, SchoolInfo::load(m_folder), QDate::currentDate()};
}

bool FrmVyvoj::exportCsv(const QString &path)
{
    return m_export->exportCsv(path);
}

bool FrmVyvoj::exportPdf(const QString &path)
{
    return m_export->exportPdf(path);
}
