#include "overview/frmprehlad.h"

#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

#include "report/exportbuttons.h"
#include "report/pupilnames.h"
#include "schoolinfo/schoolinfo.h"
#include "ui/accessiblecontrols.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/windowplacement.h"

using namespace Qt::StringLiterals;

namespace {

// Where each line keeps its place in the class, so that what is shown can be handed on.
constexpr int LineRole = Qt::UserRole + 1;
constexpr int AthleticsColumn = 3;
// Changes of the folder come in bursts (a save, a copy of many files): the class is read
// once they have settled.
constexpr int SettleMilliseconds = 300;

// Sorts every column in Slovak collation, numbers by their value, and keeps the report's
// order among equal lines; shows the lines the filter accepts.
class ClassSortModel final : public QSortFilterProxyModel
{
public:
    // Whether the line of the class (its LineRole) is shown.
    using Accepts = std::function<bool(int line)>;

    explicit ClassSortModel(QObject *parent)
        : QSortFilterProxyModel(parent)
        , m_collator(Overview::slovakCollator(true))
    {
    }

    void setFilter(Accepts accepts)
    {
        m_accepts = std::move(accepts);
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
        return !m_accepts || m_accepts(sourceModel()->index(row, 0, parent).data(LineRole).toInt());
    }

private:
    QCollator m_collator;
    Accepts m_accepts;
};

QString problemsText(const QList<Overview::FileProblem> &problems)
{
    if (problems.isEmpty())
        return QString();
    QStringList named;
    for (const Overview::FileProblem &problem : problems)
        named << problem.fileName + QStringLiteral(": ") + fileFaultReason(problem.fault, problem.record);
    return LoadText(TextNo::UnreadableFiles) + u' ' + named.join(QStringLiteral("; "));
}

} // namespace

FrmPrehlad::FrmPrehlad(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_txtHladat(new QLineEdit(this))
    , m_cmbRocnik(new QComboBox(this))
    , m_grdPrehlad(new QTableView(this))
    , m_lblNecitatelne(new QLabel(this))
    , m_watcher(new QFileSystemWatcher(this))
    , m_changed(new QTimer(this))
    , m_model(new QStandardItemModel(this))
    , m_sorted(new ClassSortModel(this))
    , m_export(new ExportButtons(this, {[this] { return Overview::classCsv(shownPupils()); },
                                        [this] { return ClassPdf::pdf(shownContent()); },
                                        [this](QPagedPaintDevice &device) {
                                            return ClassPdf::print(device, shownContent());
                                        },
                                        [this] { return Overview::reportFileStem(chosenYear()); },
                                        [this] { return Overview::classXlsx(shownPupils()); }}))
{
    setObjectName(QStringLiteral("FrmPrehlad"));
    setWindowTitle(LoadText(TextNo::OverviewCaption));
    m_txtHladat->setObjectName(QStringLiteral("txtHladat"));
    m_cmbRocnik->setObjectName(QStringLiteral("cmbRocnik"));
    AccessibleControls::labelList(*m_cmbRocnik, LoadText(155));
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

    auto *cmdImportovatTriedy = new QPushButton(LoadText(TextNo::ImportButton), this);
    cmdImportovatTriedy->setObjectName(QStringLiteral("cmdImportovatTriedy"));
    auto *cmdKopirovatZnamky = new QPushButton(LoadText(TextNo::CopyMarks), this);
    cmdKopirovatZnamky->setObjectName(QStringLiteral("cmdKopirovatZnamky"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(lblHladat);
    tools->addWidget(m_txtHladat, 1);
    tools->addWidget(m_cmbRocnik);
    tools->addStretch();
    tools->addWidget(cmdVyvojZiaka);
    tools->addWidget(cmdHodnotenieTriedy);
    m_export->addButtons(tools);
    // The class's way in from the school's system and out to its class book, under the table.
    auto *classBook = new QHBoxLayout;
    classBook->addWidget(cmdImportovatTriedy);
    classBook->addWidget(cmdKopirovatZnamky);
    classBook->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_grdPrehlad, 1);
    layout->addWidget(m_lblNecitatelne);
    layout->addLayout(classBook);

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
    WindowPlacement::placeOnFirstShow(*this);

    auto *reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    reload->setObjectName(u"keyObnovit"_s);
    connect(reload, &QShortcut::activated, this, &FrmPrehlad::reloadRequested);
    m_changed->setSingleShot(true);
    m_changed->setInterval(SettleMilliseconds);
    connect(m_changed, &QTimer::timeout, this, &FrmPrehlad::reloadRequested);
    const auto changed = [this] { m_changed->start(); };
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, changed);

    connect(m_txtHladat, &QLineEdit::textChanged, this, &FrmPrehlad::refilter);
    connect(m_cmbRocnik, &QComboBox::currentIndexChanged, this, &FrmPrehlad::refilter);
    // Activated is a double click and Enter alike.
    connect(m_grdPrehlad, &QTableView::activated, this, &FrmPrehlad::chooseRow);
    // For the pupil of the current line, while there is one.
    cmdVyvojZiaka->setEnabled(false);
    connect(m_grdPrehlad->selectionModel(), &QItemSelectionModel::currentRowChanged, cmdVyvojZiaka,
            [cmdVyvojZiaka](const QModelIndex &current) { cmdVyvojZiaka->setEnabled(current.isValid()); });
    connect(cmdHodnotenieTriedy, &QPushButton::clicked, this,
            [this] { emit classGradingRequested(chosenYear()); });
    connect(cmdImportovatTriedy, &QPushButton::clicked, this, &FrmPrehlad::importRequested);
    connect(cmdKopirovatZnamky, &QPushButton::clicked, this, [this, cmdKopirovatZnamky] {
        const int copied = copyMarks();
        QToolTip::showText(cmdKopirovatZnamky->mapToGlobal(QPoint(0, cmdKopirovatZnamky->height())),
                           LoadText(TextNo::MarksCopied).arg(copied), cmdKopirovatZnamky);
    });
    connect(cmdVyvojZiaka, &QPushButton::clicked, this, [this] {
        if (const std::optional<SheetFile::Header> header = headerOf(m_grdPrehlad->currentIndex()))
            emit pupilProgressRequested(*header);
    });
}

FrmPrehlad::~FrmPrehlad() = default;

void FrmPrehlad::showClass(const Overview::ClassOverview &overview, const QString &folder)
{
    const QModelIndex current = m_grdPrehlad->currentIndex();
    const QString chosenPupil = current.isValid() ? Overview::pupilKey(m_class.pupils.at(current.data(LineRole).toInt()))
                                                  : QString();
    const int chosenColumn = current.isValid() ? current.column() : 0;

    m_class = overview;
    m_folder = folder;
    m_export->setFolder(folder);
    watch(folder);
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

    const QString year = chosenYear();
    {
        const QSignalBlocker blocker(m_cmbRocnik);
        m_cmbRocnik->clear();
        m_cmbRocnik->addItem(LoadText(TextNo::OverviewAllYears), QString());
        for (const QString &pupilsYear : years) // the lines come in the order of the years
            m_cmbRocnik->addItem(ReportText::yearName(pupilsYear), pupilsYear);
        m_cmbRocnik->setCurrentIndex(qMax(0, m_cmbRocnik->findData(year)));
        AccessibleControls::markList(*m_cmbRocnik); // chosen with its signals blocked
    }
    refilter();

    m_grdPrehlad->resizeColumnsToContents();
    // The pupil chosen before, where the class still has them and the filter shows them.
    for (int row = 0; !chosenPupil.isEmpty() && row < m_sorted->rowCount(); ++row) {
        const QModelIndex index = m_sorted->index(row, chosenColumn);
        if (Overview::pupilKey(m_class.pupils.at(index.data(LineRole).toInt())) == chosenPupil) {
            m_grdPrehlad->setCurrentIndex(index);
            m_grdPrehlad->scrollTo(index);
            break;
        }
    }
}

void FrmPrehlad::watch(const QString &folder)
{
    // The folder for files made, removed and renamed; each regular file for a save appended
    // to it, which the folder does not see, also one that gave no pupil yet. A name that is no
    // UTF-8 cannot be watched by its QString; its changes show at the next change of the
    // folder or at F5.
    QStringList paths{folder};
    const auto watchFile = [&paths](const QByteArray &nativePath) {
        const QString path = QFile::decodeName(nativePath);
        if (!nativePath.isEmpty() && QFile::encodeName(path) == nativePath)
            paths << path;
    };
    for (const Overview::PupilLine &pupil : std::as_const(m_class.pupils))
        watchFile(pupil.nativePath);
    for (const Overview::FileProblem &problem : std::as_const(m_class.problems))
        watchFile(problem.nativePath);
    paths.removeDuplicates();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_watcher->addPaths(paths);
}

QString FrmPrehlad::chosenYear() const
{
    return m_cmbRocnik->currentData().toString();
}

QList<Overview::FileProblem> FrmPrehlad::shownProblems() const
{
    return Overview::problemsOfYear(m_class.problems, chosenYear());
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
    const QString year = chosenYear();
    const QString namePart = m_txtHladat->text();
    static_cast<ClassSortModel *>(m_sorted)->setFilter([this, year, namePart](int line) {
        const Overview::PupilLine &pupil = m_class.pupils.at(line);
        return (year.isEmpty() || pupil.rocnik == year) && Overview::nameContains(pupil, namePart);
    });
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
    return {shownPupils(), shownProblems(), SchoolInfo::load(m_folder), QDate::currentDate()};
}

bool FrmPrehlad::exportCsv(const QString &path)
{
    return m_export->exportCsv(path);
}

bool FrmPrehlad::exportPdf(const QString &path)
{
    return m_export->exportPdf(path);
}

bool FrmPrehlad::exportXlsx(const QString &path)
{
    return m_export->exportXlsx(path);
}

int FrmPrehlad::copyMarks()
{
    QList<Overview::PupilLine> shown;
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        shown << m_class.pupils.at(m_sorted->index(row, 0).data(LineRole).toInt());
    QGuiApplication::clipboard()->setText(Overview::classBookLines(shown));
    return int(shown.size());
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
