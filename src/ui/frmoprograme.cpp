#include "frmoprograme.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/windowplacement.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

FrmOPrograme::FrmOPrograme(const QString &programFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_lblVerzia(new QLabel(LoadText(TextNo::AboutVersion).arg(QStringLiteral(MORENDA_VERSION)), this))
    , m_lblPriecinok(new QLabel(QDir::toNativeSeparators(programFolder), this))
    , m_cmdOk(new QPushButton(LoadText(TextNo::Ok), this))
{
    setObjectName(u"FrmOPrograme"_s);
    // The face of the other windows, also where the desktop's default is another.
    setFont(arialFont(8.25, false));
    setWindowTitle(LoadText(TextNo::AboutTitle));

    auto *imgIcon = new QLabel(this);
    imgIcon->setObjectName(u"imgIcon"_s);
    imgIcon->setPixmap(Pictures::windowIcon().pixmap(64, 64));
    auto *lblNazov = new QLabel(LoadText(TextNo::ApplicationTitle), this);
    lblNazov->setObjectName(u"lblNazov"_s);
    lblNazov->setFont(arialFont(12, true));
    m_lblVerzia->setObjectName(u"lblVerzia"_s);
    auto *lblPriecinokCaption = new QLabel(LoadText(TextNo::AboutFolder), this);
    lblPriecinokCaption->setObjectName(u"lblPriecinokCaption"_s);
    m_lblPriecinok->setObjectName(u"lblPriecinok"_s);
    // The folder can be selected and copied, to paste into a file manager.
    m_lblPriecinok->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_cmdOk->setObjectName(u"cmdOk"_s);
    m_cmdOk->setDefault(true);
    connect(m_cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(imgIcon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(lblNazov, 0, 1);
    layout->addWidget(m_lblVerzia, 1, 1);
    layout->addWidget(lblPriecinokCaption, 2, 1);
    layout->addWidget(m_lblPriecinok, 3, 1);
    layout->addWidget(m_cmdOk, 4, 0, 1, 2, Qt::AlignRight);
    // Where the title makes the window wider, the texts take the room, not the icon.
    layout->setColumnStretch(1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    WindowPlacement::keepTitleWhole(*this);
    WindowPlacement::placeOnFirstShow(*this);
}
