#include "overview/frmprehlad.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "report/exportbuttons.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

namespace {

// Where each line keeps its place in the class, so that what is shown can be handed on.
constexpr int LineRole = Qt::UserRole + 1;
constexpr int YearColumn = 2;
constexpr int AthleticsColumn = 3;

// Sorts every column in Slovak collation, numbers by their value, and keeps the report's
// order among equal lines; filters by a part of the first name or surname and by the year.
class ClassSortModel final : public QSortFilterProxyModel
{
public:
    explicit ClassSortModel(QObject *parent)
        : QSortFilterProxyModel(parent)
        , m_collator(Overview::slovakCollator(true))
    {
    }

    void setFilter(const QString &namePart, const QString &year)
    {
        m_namePart = namePart.trimmed();
        m_year = year;
        invalidateFilter();
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const int order = m_collator.compare(left.data().toString(), right.data().toString());
        if (order != 0)
            return order < 0;
        return left.data(LineRole).toInt() < right.data(LineRole).toInt();
    }

    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto text = [&](int column) { return sourceModel()->index(row, column, parent).data().toString(); };
        if (!m_year.isEmpty() && text(YearColumn) != m_year)
            return false;
        return m_namePart.isEmpty() || text(0).contains(m_namePart, Qt::CaseInsensitive)
            || text(1).contains(m_namePart, Qt::CaseInsensitive);
    }

private:
    QCollator m_collator;
    QString m_namePart;
    QString m_year;
};

QString problemsText(const QList<Overview::FileProblem> &problems)
{
    if (problems.isEmpty())
        return QString();
    QStringList named;
    for (const Overview::FileProblem &problem : problems)
        named << problem.fileName + QStringLiteral(": ") + Overview::reason(problem);
    return LoadText(TextNo::UnreadableFiles) + u' ' + named.join(QStringLiteral("; "));
}

} // namespace

FrmPrehlad::FrmPrehlad(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_txtHladat(new QLineEdit(this))
    , m_cmbRocnik(new QComboBox(this))
    , m_grdPrehlad(new QTableView(this))
    , m_lblNecitatelne(new QLabel(this))
    , m_model(new QStandardItemModel(this))
    , m_sorted(new ClassSortModel(this))
    , m_export(new ExportButtons(this, {[this] { return Overview::classCsv(shownPupils()); },
                                        [this] { return ClassPdf::pdf(shownContent()); },
                                        [this](QPagedPaintDevice &device) {
                                            return ClassPdf::print(device, shownContent());
                                        }}))
{
    setObjectName(QStringLiteral("FrmPrehlad"));
    setWindowTitle(LoadText(TextNo::OverviewCaption));
    m_txtHladat->setObjectName(QStringLiteral("txtHladat"));
    m_cmbRocnik->setObjectName(QStringLiteral("cmbRocnik"));
    m_grdPrehlad->setObjectName(QStringLiteral("grdPrehlad"));
    m_lblNecitatelne->setObjectName(QStringLiteral("lblNecitatelne"));
    m_lblNecitatelne->setWordWrap(true);
    m_lblNecitatelne->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *lblHladat = new QLabel(LoadText(TextNo::OverviewFilter), this);
    lblHladat->setBuddy(m_txtHladat);
    auto *cmdVyvojZiaka = new QPushButton(LoadText(TextNo::MenuPupilProgress), this);
    cmdVyvojZiaka->setObjectName(QStringLiteral("cmdVyvojZiaka"));
    auto *cmdHodnotenieTriedy = new QPushButton(LoadText(TextNo::MenuClassGrading), this);
    cmdHodnotenieTriedy->setObjectName(QStringLiteral("cmdHodnotenieTriedy"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(lblHladat);
    tools->addWidget(m_txtHladat, 1);
    tools->addWidget(m_cmbRocnik);
    tools->addStretch();
    tools->addWidget(cmdVyvojZiaka);
    tools->addWidget(cmdHodnotenieTriedy);
    m_export->addButtons(tools);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_grdPrehlad, 1);
    layout->addWidget(m_lblNecitatelne);

    m_model->setHorizontalHeaderLabels(Overview::columnHeaders());
    m_sorted->setSourceModel(m_model);
    m_grdPrehlad->setModel(m_sorted);
    m_grdPrehlad->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdPrehlad->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdPrehlad->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdPrehlad->verticalHeader()->hide();
    m_grdPrehlad->verticalHeader()->setDefaultSectionSize(m_grdPrehlad->fontMetrics().height() + 6);
    // The report's order until a column is clicked.
    m_grdPrehlad->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grdPrehlad->setSortingEnabled(true);
    resize(960, 520);

    connect(m_txtHladat, &QLineEdit::textChanged, this, &FrmPrehlad::refilter);
    connect(m_cmbRocnik, &QComboBox::currentIndexChanged, this, &FrmPrehlad::refilter);
    // Activated is a double click and Enter alike.
    connect(m_grdPrehlad, &QTableView::activated, this, &FrmPrehlad::chooseRow);
    // For the pupil of the current line, while there is one.
    cmdVyvojZiaka->setEnabled(false);
    connect(m_grdPrehlad->selectionModel(), &QItemSelectionModel::currentRowChanged, cmdVyvojZiaka,
            [cmdVyvojZiaka](const QModelIndex &current) { cmdVyvojZiaka->setEnabled(current.isValid()); });
    connect(cmdHodnotenieTriedy, &QPushButton::clicked, this,
            [this] { emit classGradingRequested(m_cmbRocnik->currentData().toString()); });
    connect(cmdVyvojZiaka, &QPushButton::clicked, this, [this] {
        if (const std::optional<SheetFile::Header> header = headerOf(m_grdPrehlad->currentIndex()))
            emit pupilProgressRequested(*header);
    });
}

FrmPrehlad::~FrmPrehlad() = default;

void FrmPrehlad::showClass(const Overview::ClassOverview &overview, const QString &folderName)
{
    m_class = overview;
    m_folderName = folderName;
    m_model->removeRows(0, m_model->rowCount());
    QStringList years;
    for (qsizetype line = 0; line < m_class.pupils.size(); ++line) {
        const Overview::PupilLine &pupil = m_class.pupils.at(line);
        QList<QStandardItem *> items;
        for (const QString &field : Overview::fields(pupil)) {
            auto *item = new QStandardItem(field);
            item->setData(int(line), LineRole);
            items << item;
        }
        // Where Evaluate would say that the athletics values are wrong, the empty verdict
        // says why: the teacher opens the pupil and mends them.
        if (pupil.athleticsError) {
            QStandardItem *athletics = items.at(AthleticsColumn);
            athletics->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
            athletics->setToolTip(LoadText(TextNo::AthleticsWrong));
            athletics->setData(LoadText(TextNo::AthleticsWrong), Qt::AccessibleDescriptionRole);
        }
        m_model->appendRow(items);
        if (!years.contains(pupil.rocnik))
            years << pupil.rocnik;
    }

    const QString chosenYear = m_cmbRocnik->currentData().toString();
    const QSignalBlocker blocker(m_cmbRocnik);
    m_cmbRocnik->clear();
    m_cmbRocnik->addItem(LoadText(TextNo::OverviewAllYears), QString());
    for (const QString &year : years) // the lines come in the order of the years
        m_cmbRocnik->addItem(year, year);
    m_cmbRocnik->setCurrentIndex(qMax(0, m_cmbRocnik->findData(chosenYear)));
    refilter();

    m_grdPrehlad->resizeColumnsToContents();
}

QList<Overview::FileProblem> FrmPrehlad::shownProblems() const
{
    return Overview::problemsOfYear(m_class.problems, m_cmbRocnik->currentData().toString());
}

QList<Overview::PupilLine> FrmPrehlad::shownPupils() const
{
    QList<int> lines;
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        lines << m_sorted->index(row, 0).data(LineRole).toInt();
    std::sort(lines.begin(), lines.end());
    QList<Overview::PupilLine> shown;
    for (const int line : lines)
        shown << m_class.pupils.at(line);
    return shown;
}

void FrmPrehlad::refilter()
{
    static_cast<ClassSortModel *>(m_sorted)->setFilter(m_txtHladat->text(), m_cmbRocnik->currentData().toString());
    const QString text = m_class.unlistedFolder ? Overview::unlistedReason(m_class) : problemsText(shownProblems());
    m_lblNecitatelne->setText(text);
    m_lblNecitatelne->setVisible(!text.isEmpty());
}

std::optional<SheetFile::Header> FrmPrehlad::headerOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return std::nullopt;
    const Overview::PupilLine &pupil = m_class.pupils.at(index.data(LineRole).toInt());
    return SheetFile::Header{pupil.meno.toUpper(), pupil.priezvisko.toUpper(), pupil.rocnik};
}

void FrmPrehlad::chooseRow(const QModelIndex &index)
{
    if (const std::optional<SheetFile::Header> header = headerOf(index))
        emit pupilChosen(*header);
}

ClassPdf::Content FrmPrehlad::shownContent() const
{
    return {shownPupils(), shownProblems(), m_folderName, QDate::currentDate()};
}

bool FrmPrehlad::exportCsv(const QString &path)
{
    return m_export->exportCsv(path);
}

bool FrmPrehlad::exportPdf(const QString &path)
{
    return m_export->exportPdf(path);
}

std::optional<Overview::ClassOverview> readClassShowingProgress(const QString &folder,
                                                                const Evaluation::MarkLookup &lookup,
                                                                QWidget *parent)
{
    QProgressDialog progress(LoadText(TextNo::OverviewReading), LoadText(TextNo::OverviewCancel), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setValue(0);
    return Overview::readClass(folder, lookup, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}
