/*
 * Builds a small form from the stored school and teacher and writes it back on request. The
 * constructor fills both fields through SchoolInfo::load, and cmdUlozit_Click hands their texts to
 * SchoolInfo::save with the same folder; nothing is written before that, so Cancel leaves the
 * settings untouched. The widgets are children of the dialog, which deletes them, so the raw
 * pointers need no cleanup.
 */
#include "schoolinfo/frmudajeskoly.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "schoolinfo/schoolinfo.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/fonts.h"
#include "ui/messageboxes.h"

using namespace Qt::StringLiterals;

FrmUdajeSkoly::FrmUdajeSkoly(const QString &programFolder, QWidget *parent, const QDate &today)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_programFolder(programFolder)
    , m_txtSkola(new QLineEdit(this))
    , m_txtVyucujuci(new QLineEdit(this))
    , m_cmdUlozit(new QPushButton(LoadText(168), this))
    , m_cmdZrusit(new QPushButton(LoadText(TextNo::OverviewCancel), this))
{
    setObjectName(u"FrmUdajeSkoly"_s);
    // Comes before the field's width is measured below: the fields inherit this font, and
    // fontMetrics() would otherwise count in another one.
    setFont(arialFont(8.25, false));
    setWindowTitle(LoadText(TextNo::SchoolDetailsCaption));
    m_txtSkola->setObjectName(u"txtSkola"_s);
    m_txtVyucujuci->setObjectName(u"txtVyucujuci"_s);
    m_cmdUlozit->setObjectName(u"cmdUlozit"_s);
    m_cmdZrusit->setObjectName(u"cmdZrusit"_s);
    // Room for a school's whole name as it stands on its stamp.
    m_txtSkola->setMinimumWidth(m_txtSkola->fontMetrics().averageCharWidth() * 50);

    // A missing or unreadable file gives empty texts, so the window then opens with blank fields
    // and no message.
    const PdfPages::Issuer issuer = SchoolInfo::load(programFolder);
    m_txtSkola->setText(issuer.school);
    m_txtVyucujuci->setText(issuer.teacher);

    auto *lblUvod = new QLabel(LoadText(TextNo::SchoolDetailsIntro), this);
    lblUvod->setObjectName(u"lblUvod"_s);
    lblUvod->setWordWrap(true);
    // Shown for information only: the year is worked out once, from today, and is not saved.
    auto *lblSkolskyRok = new QLabel(LoadText(TextNo::SchoolDetailsYear).arg(PdfPages::schoolYear(today)), this);
    lblSkolskyRok->setObjectName(u"lblSkolskyRok"_s);
    lblSkolskyRok->setWordWrap(true);

    auto *fields = new QFormLayout;
    // Each caption serves twice: as the visible label, tied to its field as buddy, and without its
    // colon as the name a screen reader speaks.
    const auto field = [&](int caption, QLineEdit *edit) {
        auto *label = new QLabel(LoadText(caption), this);
        label->setBuddy(edit);
        edit->setAccessibleName(withoutColon(label->text()));
        fields->addRow(label, edit);
    };
    field(TextNo::SchoolDetailsSchool, m_txtSkola);
    field(TextNo::SchoolDetailsTeacher, m_txtVyucujuci);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdUlozit);
    buttons->addWidget(m_cmdZrusit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblUvod);
    layout->addLayout(fields);
    layout->addWidget(lblSkolskyRok);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_cmdUlozit->setDefault(true);
    connect(m_cmdUlozit, &QPushButton::clicked, this, &FrmUdajeSkoly::cmdUlozit_Click);
    connect(m_cmdZrusit, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmUdajeSkoly::cmdUlozit_Click()
{
    // The texts go over as typed; save() itself puts each on one line.
    const SchoolInfo::SaveFault fault = SchoolInfo::save(m_programFolder, {m_txtSkola->text(), m_txtVyucujuci->text()});
    if (fault != SchoolInfo::SaveFault::None) {
        MessageBoxes::show({MsgKind::Error, TextNo::SchoolDetailsNotSaved, TextNo::TitleError,
                            SchoolInfo::faultDetail(fault)},
                           this);
        return;
    }
    accept();
}
