/*
 * Shows how an exported file was read and which class lists would come of it, and writes those
 * lists on request. Data runs one way: readFile() fills m_table and guesses m_mapping, showTable()
 * puts both into the controls, takeMapping() reads the column controls back and computes
 * m_outcome, and showOutcome() lists it. A change of encoding, separator or sheet starts again at
 * readFile(), a change of columns or header at takeMapping(). The controls must be filled before
 * takeMapping() runs, because it takes m_mapping from them alone. importLists() writes the
 * m_outcome last shown and closes the window.
 */
#include "classimport/frmimporttried.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/messageboxes.h"

using namespace Qt::StringLiterals;

namespace {

// The first rows of the file that the preview shows; a header stands among them.
constexpr int PreviewRows = 20;
// The rows offered as the header.
constexpr int HeaderChoices = 10;

// Offsets into blocks of consecutive texts, added to TextNo::ImportLabels and TextNo::ImportRoles.
// The order here must stay that of the texts, or the captions land on the wrong controls.
enum Label { FileLabel, FormatLabel, EncodingLabel, SeparatorLabel, SheetLabel, HeaderLabel, PreviewLabel };
enum RoleLabel { MenoLabel, PriezviskoLabel, BothLabel, OrderLabel, TriedaLabel, RocnikLabel };

// The boxes for sheets, header and columns are refilled with each file, so the width follows the
// contents rather than what was there when the window first appeared.
QComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// The label is made a child of the buddy's parent, so the buddy must have its parent before this
// is called. The buddy is what a mnemonic in the label's text moves the focus to.
QLabel *labelFor(QWidget *buddy, const QString &text)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

// A value that is not among the entries selects the first one, as findData() gives -1 for it. In
// the column and header boxes the first entry carries -1, "none": -1 is found at index 0, and
// column 2 at index 3.
void setCurrentData(QComboBox *box, const QVariant &value)
{
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

} // namespace

// Each widget is a child of the window and is deleted with it, so the member pointers own nothing.
// The fixed entries are added before the signals are connected, and showTable() comes last, to
// bring the window into its state without a file.
FrmImportTried::FrmImportTried(const QString &programFolder, QWidget *parent)
    : QDialog(parent)
    , m_programFolder(programFolder)
    , m_lblSubor(new QLabel(this))
    , m_lblFormat(new QLabel(this))
    , m_cmbKodovanie(comboBox(this, "cmbKodovanie"))
    , m_cmbOddelovac(comboBox(this, "cmbOddelovac"))
    , m_cmbHarok(comboBox(this, "cmbHarok"))
    , m_cmbHlavicka(comboBox(this, "cmbHlavicka"))
    , m_cmbMeno(comboBox(this, "cmbMeno"))
    , m_cmbPriezvisko(comboBox(this, "cmbPriezvisko"))
    , m_cmbMenoAPriezvisko(comboBox(this, "cmbMenoAPriezvisko"))
    , m_cmbPoradie(comboBox(this, "cmbPoradie"))
    , m_cmbTrieda(comboBox(this, "cmbTrieda"))
    , m_cmbRocnik(comboBox(this, "cmbRocnik"))
    , m_grdNahlad(new QTableView(this))
    , m_preview(new QStandardItemModel(this))
    , m_lstPrevezme(new QListWidget(this))
    , m_lstNeprevezme(new QListWidget(this))
    , m_lblNeprevezme(new QLabel(this))
    , m_lblStav(new QLabel(this))
    , m_cmdImportovat(new QPushButton(LoadText(TextNo::ImportDoImport), this))
{
    setObjectName(u"FrmImportTried"_s);
    setWindowTitle(LoadText(TextNo::ImportCaption));
    m_lblSubor->setObjectName(u"lblSubor"_s);
    m_lblFormat->setObjectName(u"lblFormat"_s);
    m_grdNahlad->setObjectName(u"grdNahlad"_s);
    m_lstPrevezme->setObjectName(u"lstPrevezme"_s);
    m_lstNeprevezme->setObjectName(u"lstNeprevezme"_s);
    m_lblNeprevezme->setObjectName(u"lblNeprevezme"_s);
    m_lblStav->setObjectName(u"lblStav"_s);
    // A reason is read whole, on as many lines as it takes.
    for (QListWidget *list : {m_lstPrevezme, m_lstNeprevezme}) {
        list->setWordWrap(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_lblStav->setWordWrap(true);
    m_lblSubor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_cmdImportovat->setObjectName(u"cmdImportovat"_s);
    auto *cmdVybratSubor = new QPushButton(LoadText(TextNo::ImportChooseFile), this);
    cmdVybratSubor->setObjectName(u"cmdVybratSubor"_s);
    auto *cmdZrusit = new QPushButton(LoadText(TextNo::OverviewCancel), this);
    cmdZrusit->setObjectName(u"cmdZrusit"_s);

    // The entries carry the enum value as an int; reread() casts it back to the encoding, as it
    // does with the separator's character below.
    for (const ImportTable::Encoding e : {ImportTable::Encoding::Utf8, ImportTable::Encoding::Utf8Bom,
                                          ImportTable::Encoding::Windows1250, ImportTable::Encoding::Utf16})
        m_cmbKodovanie->addItem(ImportTable::encodingName(e), int(e));
    for (const char16_t s : {u';', u',', u'\t', u'|'})
        m_cmbOddelovac->addItem(ImportTable::separatorName(s), int(s));
    // true stands for the surname first; takeMapping() reads it as a bool into
    // m_mapping.surnameFirst.
    m_cmbPoradie->addItem(LoadText(TextNo::ImportOrders + 0), true);
    m_cmbPoradie->addItem(LoadText(TextNo::ImportOrders + 1), false);

    auto *file = new QHBoxLayout;
    file->addWidget(labelFor(cmdVybratSubor, LoadText(TextNo::ImportLabels + FileLabel)));
    file->addWidget(m_lblSubor, 1);
    file->addWidget(cmdVybratSubor);

    auto *read = new QHBoxLayout;
    auto *lblFormatCaption = new QLabel(LoadText(TextNo::ImportLabels + FormatLabel), this);
    lblFormatCaption->setBuddy(m_lblFormat);
    read->addWidget(lblFormatCaption);
    read->addWidget(m_lblFormat);
    read->addSpacing(12);
    for (const auto &[box, label] : {std::pair{m_cmbKodovanie, EncodingLabel}, std::pair{m_cmbOddelovac, SeparatorLabel},
                                     std::pair{m_cmbHarok, SheetLabel}, std::pair{m_cmbHlavicka, HeaderLabel}}) {
        read->addWidget(labelFor(box, LoadText(TextNo::ImportLabels + label)));
        read->addWidget(box);
    }
    read->addStretch();

    // Two rows of three: the names apart and the class, then the names together and the year.
    auto *roles = new QGridLayout;
    // Each place takes two grid columns, the label and its box. Place 4 goes to row 4 / 3 = 1, its
    // label to column 4 % 3 * 2 = 2 and its box to column 3.
    int place = 0;
    for (const auto &[box, label] :
         {std::pair{m_cmbPriezvisko, PriezviskoLabel}, std::pair{m_cmbMeno, MenoLabel},
          std::pair{m_cmbTrieda, TriedaLabel}, std::pair{m_cmbMenoAPriezvisko, BothLabel},
          std::pair{m_cmbPoradie, OrderLabel}, std::pair{m_cmbRocnik, RocnikLabel}}) {
        roles->addWidget(labelFor(box, LoadText(TextNo::ImportRoles + label)), place / 3, place % 3 * 2);
        roles->addWidget(box, place / 3, place % 3 * 2 + 1);
        ++place;
    }
    // Column 6 lies past the last box, in column 5, and takes the spare width, so the boxes stay
    // together on the left.
    roles->setColumnStretch(6, 1);

    m_grdNahlad->setModel(m_preview);
    m_grdNahlad->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdNahlad->verticalHeader()->setDefaultSectionSize(m_grdNahlad->fontMetrics().height() + 6);

    auto *lblTaken = labelFor(m_lstPrevezme, LoadText(TextNo::ImportTaken));
    m_lblNeprevezme->setBuddy(m_lstNeprevezme);
    auto *lists = new QGridLayout;
    lists->addWidget(lblTaken, 0, 0);
    lists->addWidget(m_lstPrevezme, 1, 0);
    lists->addWidget(m_lblNeprevezme, 0, 1);
    lists->addWidget(m_lstNeprevezme, 1, 1);
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_lblStav, 1);
    buttons->addWidget(m_cmdImportovat);
    buttons->addWidget(cmdZrusit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(read);
    layout->addLayout(roles);
    layout->addWidget(labelFor(m_grdNahlad, LoadText(TextNo::ImportLabels + PreviewLabel)));
    layout->addWidget(m_grdNahlad, 3);
    layout->addLayout(lists, 2);
    layout->addLayout(buttons);
    resize(980, 680);

    // Enter imports, whichever control has the focus.
    m_cmdImportovat->setDefault(true);
    // Push buttons in a QDialog are auto-default: one that has the focus would take Enter over
    // from the default button.
    cmdVybratSubor->setAutoDefault(false);
    cmdZrusit->setAutoDefault(false);
    m_cmdImportovat->setEnabled(false);
    connect(cmdVybratSubor, &QPushButton::clicked, this, &FrmImportTried::chooseFile);
    connect(m_cmdImportovat, &QPushButton::clicked, this, &FrmImportTried::importLists);
    connect(cmdZrusit, &QPushButton::clicked, this, &QDialog::reject);
    // What changes how the file is read reads it again; what changes the columns takes anew.
    for (QComboBox *box : {m_cmbKodovanie, m_cmbOddelovac, m_cmbHarok})
        connect(box, &QComboBox::activated, this, &FrmImportTried::reread);
    // currentIndexChanged also comes when code changes the selection, unlike activated above. That
    // is why fillColumnChoices() blocks the signals of these boxes while it fills them.
    for (QComboBox *box : {m_cmbHlavicka, m_cmbMeno, m_cmbPriezvisko, m_cmbMenoAPriezvisko, m_cmbPoradie, m_cmbTrieda,
                           m_cmbRocnik})
        connect(box, &QComboBox::currentIndexChanged, this, &FrmImportTried::takeMapping);
    // Without a table this still gives each column box its "none" entry. A box with no entry would
    // yield an invalid QVariant, whose toInt() is 0, and that would mean the first column.
    showTable();
}

FrmImportTried::~FrmImportTried() = default;

bool FrmImportTried::load(const QString &path)
{
    m_path = path;
    // What was chosen for the previous file must not force its encoding, separator or sheet on
    // this one.
    m_choice = {};
    return readFile();
}

bool FrmImportTried::readFile()
{
    const ImportTable::Read read = ImportTable::fromFile(m_path, m_choice);
    m_table = read.table;
    // The guess replaces the columns set by hand, also after reread(): another separator or sheet
    // gives other columns, and the old numbers would point at the wrong ones.
    m_mapping = m_table ? ClassImport::guessMapping(*m_table) : ClassImport::Mapping{};
    showTable();
    // Only after showTable(), which ends in showOutcome(); that writes the status line too and,
    // without a table, can only keep the text it finds there.
    if (!m_table)
        m_lblStav->setText(read.fault);
    return m_table.has_value();
}

void FrmImportTried::chooseFile()
{
    // When the dialog is cancelled, the file shown stays with its choices.
    if (const std::optional<QString> path = chooseImportFile(this))
        load(*path);
}

void FrmImportTried::reread()
{
    // Only what applies to the present format is passed on. Text has an encoding and a separator,
    // the markup formats an encoding only, and the two workbook formats neither; nullopt leaves
    // the matter to detection.
    const bool text = m_table && m_table->format == ImportTable::Format::Text;
    const bool markup = m_table && m_table->format != ImportTable::Format::Xlsx && m_table->format != ImportTable::Format::Xls;
    m_choice.encoding = markup ? std::optional(ImportTable::Encoding(m_cmbKodovanie->currentData().toInt()))
                               : std::nullopt;
    m_choice.separator = text ? std::optional(char16_t(m_cmbOddelovac->currentData().toInt())) : std::nullopt;
    m_choice.sheet = m_cmbHarok->currentIndex();
    readFile();
}

void FrmImportTried::showTable()
{
    m_lblSubor->setText(QFileInfo(m_path).fileName());
    m_lblSubor->setToolTip(m_path);
    const bool read = m_table.has_value();
    // Without a table the format is a mere placeholder; the two flags below also ask for read, so
    // that it enables nothing.
    const ImportTable::Format format = read ? m_table->format : ImportTable::Format::Text;
    const bool text = read && format == ImportTable::Format::Text;
    const bool markup = read && format != ImportTable::Format::Xlsx && format != ImportTable::Format::Xls;
    {
        const QSignalBlocker blockers[] = {QSignalBlocker(m_cmbKodovanie), QSignalBlocker(m_cmbOddelovac),
                                           QSignalBlocker(m_cmbHarok)};
        QString formatText = read ? ImportTable::formatName(format) : QString();
        if (text)
            formatText += u", "_s + ImportTable::quoteName(m_table->quote);
        m_lblFormat->setText(formatText);
        // What does not apply to the file shows nothing, not what an earlier file had.
        m_cmbKodovanie->setEnabled(markup);
        // The encoding shown is the one the file was really read with, detected or chosen. Index
        // -1 leaves the box blank.
        if (markup)
            setCurrentData(m_cmbKodovanie, int(m_table->encoding));
        else
            m_cmbKodovanie->setCurrentIndex(-1);
        m_cmbOddelovac->setEnabled(text);
        if (text)
            setCurrentData(m_cmbOddelovac, int(m_table->separator));
        else
            m_cmbOddelovac->setCurrentIndex(-1);
        m_cmbHarok->clear();
        if (read) {
            m_cmbHarok->addItems(m_table->sheets);
            // The sheet comes from the table, not from m_choice: where none was chosen, the reader
            // picks one, as the HTML reader takes the table with the most rows.
            m_cmbHarok->setCurrentIndex(m_table->sheet);
        }
        m_cmbHarok->setEnabled(read && m_table->sheets.size() > 1);
    }

    // clear() drops the columns and header labels along with the rows, so the column count and
    // letters are set again for each table.
    m_preview->clear();
    if (read) {
        const int rows = std::min<int>(int(m_table->rows.size()), PreviewRows);
        m_preview->setColumnCount(m_table->columns);
        QStringList letters;
        for (int c = 0; c < m_table->columns; ++c)
            letters << ImportTable::columnLetter(c);
        m_preview->setHorizontalHeaderLabels(letters);
        // Row r of the preview is row r of m_table->rows, and takeMapping() relies on that to find
        // the header row. The vertical header shows row.number instead, the row's number in the
        // file, which runs ahead where blank rows were left out.
        for (int r = 0; r < rows; ++r) {
            const ImportTable::Row &row = m_table->rows.at(r);
            QList<QStandardItem *> items;
            // A row may have fewer cells than the table has columns; the preview then has no item
            // there. The model takes ownership of the items appended.
            for (const QString &cell : row.cells)
                items << new QStandardItem(cell);
            m_preview->appendRow(items);
            m_preview->setVerticalHeaderItem(r, new QStandardItem(QString::number(row.number)));
        }
    }
    // The order matters: the boxes get their entries from m_mapping first, then takeMapping()
    // reads them back. The widths come last, as the header row is bold by then and needs more
    // room.
    fillColumnChoices();
    takeMapping();
    m_grdNahlad->resizeColumnsToContents();
}

void FrmImportTried::fillColumnChoices()
{
    const int columns = m_table ? m_table->columns : 0;
    // The chosen columns are copied into the list before a box is cleared, so refilling does not
    // depend on what the boxes held.
    const QList<std::pair<QComboBox *, int>> boxes{{m_cmbMeno, m_mapping.meno},
                                                    {m_cmbPriezvisko, m_mapping.priezvisko},
                                                    {m_cmbMenoAPriezvisko, m_mapping.celeMeno},
                                                    {m_cmbTrieda, m_mapping.trieda},
                                                    {m_cmbRocnik, m_mapping.rocnik}};
    for (const auto &[box, chosen] : boxes) {
        // Without the blocker, clear() and the first addItem() would run takeMapping() in the
        // middle of the filling, and it would overwrite m_mapping from boxes that are half filled.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItem(LoadText(TextNo::ImportColumnChoices + 0), -1);
        for (int c = 0; c < columns; ++c) {
            // The header text is looked up through m_mapping, so m_mapping.headerRow must be up to
            // date before this method is called. Without a table there are no columns, and
            // *m_table is not reached.
            const QString header = ClassImport::columnHeader(*m_table, m_mapping, c);
            const QString letter = ImportTable::columnLetter(c);
            box->addItem(header.isEmpty() ? LoadText(TextNo::ImportColumnChoices + 2).arg(letter)
                                          : LoadText(TextNo::ImportColumnChoices + 1).arg(letter, header),
                         c);
        }
        setCurrentData(box, chosen);
    }
    const QSignalBlocker blocker(m_cmbHlavicka);
    m_cmbHlavicka->clear();
    m_cmbHlavicka->addItem(LoadText(TextNo::ImportHeaderChoices + 0), -1);
    // The caption shows the row's number in the file while the data is its index in m_table->rows.
    // With two blank rows at the top, index 0 is captioned 3.
    const int rows = m_table ? std::min<int>(int(m_table->rows.size()), HeaderChoices) : 0;
    for (int r = 0; r < rows; ++r)
        m_cmbHlavicka->addItem(LoadText(TextNo::ImportHeaderChoices + 1).arg(m_table->rows.at(r).number), r);
    // A header row beyond the rows offered here is not found and becomes "none", which
    // takeMapping() then takes over into m_mapping.
    setCurrentData(m_cmbHlavicka, m_mapping.headerRow);
    const QSignalBlocker orderBlocker(m_cmbPoradie);
    setCurrentData(m_cmbPoradie, m_mapping.surnameFirst);
}

// Takes the whole mapping from the boxes, whichever of them changed, and works out the outcome
// anew. It runs on each change by hand and at the end of showTable().
void FrmImportTried::takeMapping()
{
    const int headerRow = m_cmbHlavicka->currentData().toInt();
    // Compared before m_mapping is overwritten. Refilling only on a change of header keeps the
    // work small, and the blocked signals keep fillColumnChoices() from coming back here.
    const bool headerChanged = headerRow != m_mapping.headerRow;
    m_mapping.headerRow = headerRow;
    m_mapping.meno = m_cmbMeno->currentData().toInt();
    m_mapping.priezvisko = m_cmbPriezvisko->currentData().toInt();
    m_mapping.celeMeno = m_cmbMenoAPriezvisko->currentData().toInt();
    m_mapping.surnameFirst = m_cmbPoradie->currentData().toBool();
    m_mapping.trieda = m_cmbTrieda->currentData().toInt();
    m_mapping.rocnik = m_cmbRocnik->currentData().toInt();
    // The columns are named after the header chosen.
    if (headerChanged)
        fillColumnChoices();
    // The order of the names matters only where they must be split out of one column. With meno 1,
    // priezvisko -1 and celeMeno 0 the box is enabled; once priezvisko has a column too, it is
    // not.
    m_cmbPoradie->setEnabled(m_mapping.celeMeno >= 0 && !(m_mapping.meno >= 0 && m_mapping.priezvisko >= 0));
    // The header row stands out in the preview.
    for (int r = 0; r < m_preview->rowCount(); ++r) {
        for (int c = 0; c < m_preview->columnCount(); ++c) {
            // Cells missing from a short row have no item.
            if (QStandardItem *item = m_preview->item(r, c)) {
                QFont font = item->font();
                // Set for each row, not just the header, so that the row that was the header
                // before loses its bold type.
                font.setBold(r == m_mapping.headerRow);
                item->setFont(font);
            }
        }
    }
    m_outcome = m_table ? ClassImport::apply(*m_table, m_mapping, m_programFolder) : ClassImport::Outcome{};
    showOutcome();
}

void FrmImportTried::showOutcome()
{
    m_lstPrevezme->clear();
    for (const ClassImport::TakenClass &taken : std::as_const(m_outcome.classes)) {
        // One arg() call with all the values puts them in at once. In a chain of calls, a "%2"
        // within a class name would be taken for the next place to fill.
        m_lstPrevezme->addItem(LoadText(TextNo::ImportClassLine)
                                   .arg(taken.name, QString::number(taken.pupils.size()),
                                        QString::number(taken.withSheetFile()),
                                        LoadText(TextNo::ImportListStates + (taken.replaces ? 1 : 0))));
    }
    m_lstNeprevezme->clear();
    for (const ClassImport::RefusedRow &refused : std::as_const(m_outcome.refused))
        m_lstNeprevezme->addItem(
            LoadText(TextNo::ImportRefusedLine).arg(QString::number(refused.row), refused.content, refused.reason));
    m_lblNeprevezme->setText(LoadText(TextNo::ImportRefused).arg(m_outcome.refused.size()));
    // With no class to write the button is off, so a click on it always has something to import.
    m_cmdImportovat->setEnabled(!m_outcome.classes.isEmpty());

    // The first obstacle is named, in the order in which they must be cleared: a readable file,
    // rows in it, a column of names, and then classes. Before a file is chosen the line is empty;
    // after a failed read the reason already there is kept.
    QString status;
    if (!m_table)
        status = m_path.isEmpty() ? QString() : m_lblStav->text();
    else if (m_table->rows.isEmpty())
        status = LoadText(TextNo::ImportEmptySheet);
    else if (!m_mapping.hasNames())
        status = LoadText(TextNo::ImportChooseNames);
    else if (m_outcome.classes.isEmpty())
        status = LoadText(TextNo::ImportNothingTaken);
    m_lblStav->setText(status);
}

void FrmImportTried::importLists()
{
    // The lists written are those of m_outcome, thus exactly what the window shows. The function
    // passed in gets a list's name, and only the answer Yes lets it be replaced.
    const QList<ClassImport::WrittenList> written =
        ClassImport::writeLists(m_programFolder, m_outcome.classes, [this](const QString &name) {
            return MessageBoxes::show({MsgKind::Question, TextNo::ImportReplaceQuestion, TextNo::ImportCaption}, this,
                                      name)
                   == MsgAnswer::Yes;
        });
    m_written.clear();
    for (const ClassImport::WrittenList &w : written) {
        // Lists with another result are left out of writtenLists(); the message below reports on
        // them through the summary.
        if (w.written == ClassImport::Written::New || w.written == ClassImport::Written::Replaced)
            m_written.append(w.name);
    }
    MessageBoxes::show({MsgKind::Information, TextNo::ImportDone, TextNo::ImportCaption, ClassImport::summary(written)},
                       this, QFileInfo(m_path).fileName());
    // The window closes either way. The dialog's result is Accepted only when at least one list
    // was written.
    if (m_written.isEmpty())
        reject();
    else
        accept();
}

std::optional<QString> chooseImportFile(QWidget *parent)
{
    // Where a browser puts what the school's system exports, else the home folder.
    QString start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The location may be unknown or name a folder that does not exist, and the dialog needs one
    // to start in.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    // The button's caption, without its key.
    QFileDialog dialog(parent, LoadText(TextNo::ImportChooseFile).remove(u'&'), start, LoadText(TextNo::ImportFileFilter));
    dialog.setObjectName(u"dlgImportovat"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The QString is copied out before the temporary list from selectedFiles() is gone.
    return dialog.selectedFiles().constFirst();
}

QStringList importClassLists(QWidget *parent, const QString &programFolder)
{
    const std::optional<QString> path = chooseImportFile(parent);
    if (!path)
        return {};
    FrmImportTried window(programFolder, parent);
    // The result is not needed: when the file cannot be read, the window still opens, shows the
    // reason and lets the teacher choose another file.
    window.load(*path);
    window.exec();
    // Read after exec() returns and before the window on the stack is destroyed. After Cancel
    // nothing was written, and the list is empty.
    return window.writtenLists();
}
