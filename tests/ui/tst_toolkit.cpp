#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <array>

#include "ui/choicelist.h"
#include "ui/keypreview.h"
#include "ui/messageboxes.h"
#include "ui/pictures.h"
#include "ui/programstyle.h"
#include "ui/statusbar.h"
#include "ui/toolkittexts.h"

using namespace Qt::StringLiterals;

class TestToolkit final : public QObject
{
    Q_OBJECT

private slots:
    void choiceList_data();
    void choiceList();
    void choiceListStartsEmpty();
    void messageBox_data();
    void messageBox();
    void testHandlerSeesEveryMessage();
    void standardButtonsInSlovak();
    void pictureSizes_data();
    void pictureSizes();
    void picturesAreTheirDrawings_data();
    void picturesAreTheirDrawings();
    void pictureControlRemembersEntry();
    void clockAndDatePanels();
    void newTimeRepaintsItsPanelOnly();
    void programStyleDrawsTheIconsOfItsBase();
    void panelSizesToContents();
    void keyPreviewSeesKeysFirst();
};

void TestToolkit::choiceList_data()
{
    QTest::addColumn<int>("position"); // -2: select by text instead
    QTest::addColumn<QString>("byText");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("shown");
    // The list holds "1", "2", "3 a viac" with "2" selected before each row.
    QTest::newRow("position of an entry") << 2 << QString() << true << 2 << u"3 a viac"_s;
    QTest::newRow("position -1 selects none") << -1 << QString() << true << -1 << QString();
    QTest::newRow("position past the end fails") << 3 << QString() << false << 1 << u"2"_s;
    QTest::newRow("position below -1 fails") << -5 << QString() << false << 1 << u"2"_s;
    QTest::newRow("text of an entry") << -2 << u"3 a viac"_s << true << 2 << u"3 a viac"_s;
    QTest::newRow("empty text selects none") << -2 << u""_s << true << -1 << QString();
    QTest::newRow("text of no entry fails") << -2 << u"4"_s << false << 1 << u"2"_s;
    QTest::newRow("text compared with case") << -2 << u"3 A VIAC"_s << false << 1 << u"2"_s;
    QTest::newRow("part of an entry fails") << -2 << u"3"_s << false << 1 << u"2"_s;
}

void TestToolkit::choiceList()
{
    QFETCH(int, position);
    QFETCH(QString, byText);
    QFETCH(bool, ok);
    QFETCH(int, selected);
    QFETCH(QString, shown);

    QComboBox list;
    ChoiceList::prepare(list);
    for (const QString &entry : {u"1"_s, u"2"_s, u"3 a viac"_s})
        ChoiceList::append(list, entry);
    QVERIFY(ChoiceList::selectPosition(list, 1));

    const bool result = position == -2 && !byText.isNull() ? ChoiceList::selectText(list, byText)
                                                           : ChoiceList::selectPosition(list, position);
    QCOMPARE(result, ok);
    QCOMPARE(ChoiceList::position(list), selected);
    QCOMPARE(ChoiceList::text(list), shown);
    QCOMPARE(list.currentText(), shown);
    QVERIFY(!list.isEditable());
}

void TestToolkit::choiceListStartsEmpty()
{
    QComboBox list;
    list.setEditable(true);
    ChoiceList::prepare(list);
    ChoiceList::append(list, u"60m"_s);
    ChoiceList::append(list, u"100m"_s);
    QVERIFY(!list.isEditable());
    QCOMPARE(ChoiceList::position(list), -1);
    QCOMPARE(ChoiceList::text(list), QString());
    QCOMPARE(ChoiceList::entries(list), QStringList({u"60m"_s, u"100m"_s}));
}

void TestToolkit::messageBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("press"); // the button clicked
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("detail"); // shown below the text
    QTest::newRow("error with its title")
        << int(MsgKind::Error) << 183 << u"Chyba !!!"_s << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(MsgAnswer::Ok)
        << QString();
    QTest::newRow("error with a detail")
        << int(MsgKind::Error) << 183 << u"Chyba !!!"_s << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(MsgAnswer::Ok)
        << u"Tabuľka LimityPiataci v databáze morenda.mdb je poškodená."_s;
    QTest::newRow("plain without title shows Morenda")
        << int(MsgKind::Plain) << 0 << u"Morenda"_s << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << int(MsgAnswer::Ok)
        << QString();
    QTest::newRow("information")
        << int(MsgKind::Information) << 172 << u"Správa"_s << int(QMessageBox::Information)
        << int(QMessageBox::Ok) << int(MsgAnswer::Ok) << QString();
    QTest::newRow("question answered Yes")
        << int(MsgKind::Question) << 0 << u"Morenda"_s << int(QMessageBox::Question) << int(QMessageBox::Yes)
        << int(MsgAnswer::Yes) << QString();
    QTest::newRow("question answered No")
        << int(MsgKind::Question) << 0 << u"Morenda"_s << int(QMessageBox::Question) << int(QMessageBox::No)
        << int(MsgAnswer::No) << QString();
    for (const auto &[button, answer, tag] : {std::tuple{QMessageBox::Yes, MsgAnswer::Yes, "Yes"},
                                              std::tuple{QMessageBox::No, MsgAnswer::No, "No"},
                                              std::tuple{QMessageBox::Cancel, MsgAnswer::Cancel, "Cancel"}})
        QTest::addRow("question with Cancel answered %s", tag)
            << int(MsgKind::QuestionWithCancel) << 0 << u"Morenda"_s << int(QMessageBox::Question) << int(button)
            << int(answer) << QString();
}

// The real box, answered by a click from outside its modal loop.
void TestToolkit::messageBox()
{
    QFETCH(int, kind);
    QFETCH(int, title);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(int, press);
    QFETCH(int, answer);
    QFETCH(QString, detail);

    QString seenCaption, seenText, seenDetail;
    int seenIcon = -1;
    QList<QMessageBox::StandardButton> seenButtons;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenCaption = box->windowTitle();
        seenText = box->text();
        seenDetail = box->informativeText();
        seenIcon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seenButtons << box->standardButton(button);
        QAbstractButton *button = box->button(QMessageBox::StandardButton(press));
        QVERIFY(button);
        button->click();
    });
    const MsgAnswer result = MessageBoxes::show({MsgKind(kind), 189, title, detail});
    QCOMPARE(int(result), answer);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenText, u"Ukončiť program?"_s);
    QCOMPARE(seenDetail, detail);
    QCOMPARE(seenIcon, icon);
    if (MsgKind(kind) == MsgKind::Question)
        QCOMPARE(seenButtons.size(), 2);
    else if (MsgKind(kind) == MsgKind::QuestionWithCancel)
        QCOMPARE(seenButtons.size(), 3);
    else
        QCOMPARE(seenButtons, QList<QMessageBox::StandardButton>({QMessageBox::Ok}));
}

void TestToolkit::testHandlerSeesEveryMessage()
{
    QList<int> seen;
    MessageBoxes::setTestHandler([&](const Message &message) {
        seen << message.text << message.title;
        return message.kind == MsgKind::Question ? MsgAnswer::No : MsgAnswer::Ok;
    });
    QCOMPARE(MessageBoxes::show({MsgKind::Question, 189, 0}), MsgAnswer::No);
    QCOMPARE(MessageBoxes::sink()({MsgKind::Error, 194, 174}), MsgAnswer::Ok);
    MessageBoxes::setTestHandler({});
    QCOMPARE(seen, QList<int>({189, 0, 194, 174}));
    QVERIFY(!QApplication::activeModalWidget());
}

// The texts of the question box's Yes, No and Cancel buttons, without their access keys.
static QStringList questionButtonTexts()
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QMessageBox::StandardButton which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << box->button(which)->text().remove(u'&');
        box->button(QMessageBox::Cancel)->click();
    });
    MessageBoxes::show({MsgKind::QuestionWithCancel, 189, 0});
    return texts;
}

void TestToolkit::standardButtonsInSlovak()
{
    // Without the toolkit's translations the program still asks, in English buttons.
    QTemporaryDir empty;
    QVERIFY(!ToolkitTexts::installSlovak(empty.path()));
    QCOMPARE(questionButtonTexts(), QStringList({u"Yes"_s, u"No"_s, u"Cancel"_s}));

    // The project's scripts install them; the buttons then read as on the teacher's Windows,
    // under every locale.
    QVERIFY2(ToolkitTexts::installSlovak(), qPrintable(ToolkitTexts::defaultFolder()));
    QCOMPARE(questionButtonTexts(), QStringList({u"Áno"_s, u"Nie"_s, u"Zrušiť"_s}));
}

void TestToolkit::pictureSizes_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QSize>("size");
    QTest::newRow("area faces") << int(PictureList::ImgBig) << 1 << 2 << QSize(48, 48);
    QTest::newRow("final faces") << int(PictureList::ImgBig) << 3 << 7 << QSize(100, 124);
    QTest::newRow("digits") << int(PictureList::ImgBig) << 8 << 12 << QSize(60, 108);
    QTest::newRow("row faces") << int(PictureList::Img) << 1 << 2 << QSize(16, 16);
}

void TestToolkit::pictureSizes()
{
    QFETCH(int, list);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QSize, size);
    for (int entry = first; entry <= last; ++entry) {
        const QPixmap picture = Pictures::picture(PictureList(list), entry);
        QVERIFY2(!picture.isNull(), qPrintable(QString::number(entry)));
        QCOMPARE(picture.deviceIndependentSize().toSize(), size);
        // Drawn, not blank: the centre of every picture has paint on it.
        const QImage image = picture.toImage();
        QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 0);
    }
    QVERIFY(Pictures::picture(PictureList(list), 0).isNull());
    QVERIFY(Pictures::picture(PictureList(list), Pictures::count(PictureList(list)) + 1).isNull());
    QCOMPARE(Pictures::clock().deviceIndependentSize().toSize(), QSize(16, 16));
    QCOMPARE(Pictures::calendar().deviceIndependentSize().toSize(), QSize(16, 16));
    QVERIFY(!Pictures::windowIcon().isNull());
}

void TestToolkit::picturesAreTheirDrawings_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QPixmap>("picture");
    const std::array<const char *, 12> big = {"area_passed", "area_failed", "final_1", "final_2",
                                              "final_3",     "final_4",     "final_5", "digit_1",
                                              "digit_2",     "digit_3",     "digit_4", "digit_5"};
    for (int entry = 1; entry <= int(big.size()); ++entry)
        QTest::newRow(big.at(entry - 1)) << QString::fromLatin1(big.at(entry - 1))
                                         << Pictures::picture(PictureList::ImgBig, entry);
    QTest::newRow("row_good") << u"row_good"_s << Pictures::picture(PictureList::Img, Pictures::RowGood);
    QTest::newRow("row_bad") << u"row_bad"_s << Pictures::picture(PictureList::Img, Pictures::RowBad);
    QTest::newRow("clock") << u"clock"_s << Pictures::clock();
    QTest::newRow("calendar") << u"calendar"_s << Pictures::calendar();
    QTest::newRow("window icon") << u"icon"_s << Pictures::windowIcon().pixmap(QSize(48, 48));
}

void TestToolkit::picturesAreTheirDrawings()
{
    QFETCH(QString, drawing);
    QFETCH(QPixmap, picture);
    // What the build stored is what the drawing gives at the screen's scale: the same
    // pixels at the scales it stores (1 and 2), nearly the same at any other.
    QSvgRenderer renderer(u"%1/resources/pictures/%2.svg"_s.arg(QStringLiteral(MORENDA_SOURCE_DIR), drawing));
    QVERIFY(renderer.isValid());
    const qreal ratio = qApp->devicePixelRatio();
    QImage expected(renderer.defaultSize() * ratio, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        renderer.render(&painter, QRectF(QPointF(0, 0), renderer.defaultSize()));
    }
    QCOMPARE(picture.devicePixelRatio(), ratio);
    const QImage shown = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown.size(), expected.size());
    if (ratio == 1.0 || ratio == 2.0) {
        QCOMPARE(shown, expected);
        return;
    }
    qint64 difference = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))
                + qAbs(qAlpha(a) - qAlpha(b));
        }
    const qint64 channels = qint64(shown.width()) * shown.height() * 4;
    QVERIFY2(difference < channels * 8, qPrintable(QString::number(double(difference) / double(channels))));
}

void TestToolkit::pictureControlRemembersEntry()
{
    QLabel control;
    QCOMPARE(Pictures::shownEntry(control), 0);
    Pictures::show(control, PictureList::ImgBig, 9);
    QCOMPARE(Pictures::shownEntry(control), 9);
    QCOMPARE(control.pixmap().deviceIndependentSize().toSize(), QSize(60, 108));
    Pictures::show(control, PictureList::Img, 3); // no such entry: the control is emptied
    QCOMPARE(Pictures::shownEntry(control), 0);
    QVERIFY(control.pixmap().isNull());
    Pictures::show(control, PictureList::Img, 1);
    Pictures::clear(control);
    QCOMPARE(Pictures::shownEntry(control), 0);
    QVERIFY(control.pixmap().isNull());
}

void TestToolkit::clockAndDatePanels()
{
    StatusBar bar;
    StatusPanel *text = bar.addPanel(StatusPanel::Style::Text, 96);
    StatusPanel *time = bar.addPanel(StatusPanel::Style::Time, 96);
    StatusPanel *date = bar.addPanel(StatusPanel::Style::Date, 96);
    QCOMPARE(bar.panelCount(), 3);
    QCOMPARE(bar.panel(1), text);
    QCOMPARE(bar.panel(3), date);
    QVERIFY(!bar.panel(0));
    QVERIFY(!bar.panel(4));

    QVERIFY(text->text().isEmpty());
    QVERIFY(!text->hasPicture());
    QVERIFY(time->hasPicture());
    QVERIFY(date->hasPicture());
    const QLocale locale = QLocale::system();
    // Hours and minutes in the locale's way, never seconds: the clock changes once a minute.
    QCOMPARE(StatusPanel::timeFormat(QLocale::c()), u"HH:mm"_s);
    QCOMPARE(StatusPanel::timeFormat(QLocale(QLocale::Slovak, QLocale::Slovakia)), u"H:mm"_s);
    QVERIFY(!StatusPanel::timeFormat(locale).contains(u's'));
    // The clock may turn over a minute between the two readings.
    const QTime now = QTime::currentTime();
    QVERIFY2(time->text() == locale.toString(now, StatusPanel::timeFormat(locale))
                 || time->text() == locale.toString(now.addSecs(-60), StatusPanel::timeFormat(locale)),
             qPrintable(time->text()));
    QCOMPARE(date->text(), locale.toString(QDate::currentDate(), QLocale::ShortFormat));

    // They keep themselves current: the clock looks again at the minute's turn, the date
    // at midnight (or within the hour, should the system's clock be changed meanwhile).
    const auto timerOf = [](StatusPanel *panel) { return panel->findChild<QTimer *>(); };
    QVERIFY(!timerOf(text));
    // (A turn of the minute or of the day between arming and looking is allowed for.)
    const QDateTime armed = QDateTime::currentDateTime();
    const int toMinute = 60000 - armed.time().msecsSinceStartOfDay() % 60000;
    const int minuteLag = (toMinute - timerOf(time)->remainingTime() + 60000) % 60000;
    QVERIFY2(minuteLag < 1000 || minuteLag > 59000, qPrintable(QString::number(minuteLag)));
    const qint64 toMidnight = qMin<qint64>(armed.msecsTo(armed.date().addDays(1).startOfDay()), 3600000);
    QVERIFY2(qAbs(timerOf(date)->remainingTime() - toMidnight) < 1000 || toMidnight < 1000,
             qPrintable(QString::number(toMidnight)));
    // When the timer fires, a stale text is replaced and the next turn is armed.
    time->setText(u"--"_s);
    date->setText(u"--"_s);
    QVERIFY(QMetaObject::invokeMethod(timerOf(time), "timeout"));
    QVERIFY(QMetaObject::invokeMethod(timerOf(date), "timeout"));
    QVERIFY(time->text() != u"--"_s);
    QCOMPARE(date->text(), locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    QVERIFY(timerOf(time)->isActive());
    QVERIFY(timerOf(date)->isActive());
}

void TestToolkit::programStyleDrawsTheIconsOfItsBase()
{
    // The overflow icons come later, but they are the base style's own, at every size.
    ProgramStyle style;
    const std::unique_ptr<QStyle> base(QStyleFactory::create(style.baseStyle()->name()));
    QVERIFY(base);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton}) {
        const QIcon icon = style.standardIcon(which);
        const QIcon expected = base->standardIcon(which);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), expected.availableSizes());
        for (const int size : {8, 16, 32})
            QCOMPARE(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
        // A copy draws the same.
        QIcon copy = icon;
        copy.detach();
        QCOMPARE(copy.pixmap(16).toImage(), expected.pixmap(16).toImage());
    }
}

void TestToolkit::newTimeRepaintsItsPanelOnly()
{
    // What is painted anywhere in the window, in the window's coordinates.
    struct PaintRecorder : QObject
    {
        QRegion painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                auto *widget = static_cast<QWidget *>(watched);
                painted += static_cast<QPaintEvent *>(event)->region().translated(
                    widget->mapTo(widget->window(), QPoint()));
            }
            return false;
        }
    } recorder;

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(u"Hodnotenie"_s, &window));
    auto *bar = new StatusBar(&window);
    layout->addWidget(bar);
    StatusPanel *text = bar->addPanel(StatusPanel::Style::Text, 96);
    StatusPanel *time = bar->addPanel(StatusPanel::Style::Time, 96);
    for (StatusPanel *panel : {text, time})
        panel->setAutoSize(StatusPanel::AutoSize::Contents);
    text->setText(u"Databáza pripravená."_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect before = time->geometry();

    // A new time of the same width: the clock panel alone repaints, nothing is moved.
    time->setText(u"10:59"_s);
    QTest::qWait(50);
    qApp->installEventFilter(&recorder);
    time->setText(u"11:00"_s);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QTest::qWait(50);
    qApp->removeEventFilter(&recorder);
    const QRect panel(time->mapTo(&window, QPoint()), time->size());
    QVERIFY2((recorder.painted - panel).isEmpty(), qPrintable(QString::number(recorder.painted.boundingRect().width())));
    QCOMPARE(time->geometry(), before);

    // A longer text still widens the panel that sizes itself to its contents, and the
    // text takes the panel's new room.
    const int hint = time->sizeHint().width();
    window.resize(1200, window.height());
    time->setText(u"Utorok 22. decembra 2026, 11:00 hodín, stredoeurópsky čas"_s);
    QVERIFY(time->sizeHint().width() > hint);
    QTRY_VERIFY(time->width() >= time->sizeHint().width());
    QLabel *shown = time->findChildren<QLabel *>().last();
    QCOMPARE(shown->text(), time->text());
    QTRY_COMPARE(shown->geometry().right(), time->width() - 1 - 3);
}

void TestToolkit::panelSizesToContents()
{
    StatusBar bar;
    StatusPanel *panel = bar.addPanel(StatusPanel::Style::Text, 96);
    panel->setText(u"a"_s);
    QCOMPARE(panel->sizeHint().width(), 96); // never narrower than its first width
    panel->setText(u"Problém s databázou. Chýba súbor Morenda.mdb v rovnakom priečinku ako je program!"_s);
    QCOMPARE(panel->sizeHint().width(), 96); // fixed width until it sizes itself
    panel->setAutoSize(StatusPanel::AutoSize::Contents);
    QVERIFY(panel->sizeHint().width() > 300);
    panel->setPicture(PictureList::Img, 1);
    QCOMPARE(panel->pictureEntry(), 1);
    QVERIFY(panel->hasPicture());
}

void TestToolkit::keyPreviewSeesKeysFirst()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QLineEdit(&window);
    layout->addWidget(box);
    QWidget other;
    auto *otherBox = new QLineEdit(&other);

    QList<int> previewed;
    new KeyPreview(&window, [&](const QKeyEvent &key) {
        previewed << key.key();
        return key.key() == Qt::Key_X; // keeps X, passes the rest on
    });
    window.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::keyClicks(box, u"axb"_s);
    QCOMPARE(box->text(), u"ab"_s);
    QCOMPARE(previewed, QList<int>({Qt::Key_A, Qt::Key_X, Qt::Key_B}));

    previewed.clear();
    QTest::keyClicks(otherBox, u"x"_s);
    QCOMPARE(otherBox->text(), u"x"_s);
    QVERIFY(previewed.isEmpty());
}

QTEST_MAIN(TestToolkit)
#include "tst_toolkit.moc"
