#include "pictures.h"

#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QResource>

#include <array>

#include "ui/accessiblecontrols.h"
#include "ui/picturedata.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

static void initPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace {

// The only place that knows where the pictures are stored.
const std::array<const char *, 12> bigPictures = {
    "area_passed", "area_failed", "final_1", "final_2", "final_3", "final_4",
    "final_5",     "digit_1",     "digit_2", "digit_3", "digit_4", "digit_5",
};
const std::array<const char *, 2> smallPictures = {"row_good", "row_bad"};

const char *const entryProperty = "pictureEntry";

// Entries of ImgBig after the two area signs: the final faces of marks 1 to 5, then the
// digits 1 to 5.
constexpr int FirstFinalFace = 3;
constexpr int FirstDigit = 8;

// What the picture says, for screen readers: good or bad for a row, passed or failed for an
// area, the final mark for a final face or digit.
QString spokenName(PictureList list, int entry)
{
    if (list == PictureList::Img)
        return LoadText(entry == Pictures::RowGood ? TextNo::SpokenRowGood : TextNo::SpokenRowBad);
    if (entry == Pictures::AreaPassed)
        return LoadText(TextNo::SpokenAreaPassed);
    if (entry == Pictures::AreaFailed)
        return LoadText(TextNo::SpokenAreaFailed);
    const int mark = entry >= FirstDigit ? entry - FirstDigit + 1 : entry - FirstFinalFace + 1;
    return LoadText(TextNo::FinalMarkCaption).toLower() + QLatin1Char(' ') + QString::number(mark);
}

// The picture at the application's scale. The build stores each picture drawn at the
// windows' own scale and at twice it; another scale is made from the sharper of the two.
QPixmap render(const char *name)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QString::fromLatin1(name);
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString cacheKey = key + QLatin1Char('@') + QString::number(ratio);
    if (const auto found = cache.constFind(cacheKey); found != cache.cend())
        return *found;

    initPictureResources();
    const int stored = ratio > 1.0 ? 2 : 1;
    const QByteArray data =
        QResource(QStringLiteral(":/pictures/%1%2.pic").arg(key, stored > 1 ? QStringLiteral("@2x") : QString()))
            .uncompressedData();
    const QImage image = PictureData::decode(data);
    if (image.isNull())
        return {};
    QPixmap pixmap;
    if (ratio == stored) {
        pixmap = QPixmap::fromImage(image);
    } else {
        const QSize size = image.size() / stored;
        pixmap = QPixmap::fromImage(image.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    pixmap.setDevicePixelRatio(ratio);
    cache.insert(cacheKey, pixmap);
    return pixmap;
}

} // namespace

namespace Pictures {

int count(PictureList list)
{
    return list == PictureList::ImgBig ? int(bigPictures.size()) : int(smallPictures.size());
}

QPixmap picture(PictureList list, int entry)
{
    if (entry < 1 || entry > count(list))
        return {};
    return render(list == PictureList::ImgBig ? bigPictures.at(entry - 1) : smallPictures.at(entry - 1));
}

QPixmap clock()
{
    return render("clock");
}

QPixmap calendar()
{
    return render("calendar");
}

QIcon windowIcon()
{
    QIcon icon;
    icon.addPixmap(render("icon"));
    return icon;
}

void show(QLabel &control, PictureList list, int entry)
{
    const QPixmap pixmap = picture(list, entry);
    if (pixmap.isNull()) {
        clear(control);
        return;
    }
    AccessibleControls::markPicture(control);
    control.setPixmap(pixmap);
    control.setProperty(entryProperty, entry);
    // The name goes with the picture, so a screen reader never hears an old one.
    control.setAccessibleName(spokenName(list, entry));
}

void clear(QLabel &control)
{
    AccessibleControls::markPicture(control);
    control.clear();
    control.setProperty(entryProperty, 0);
    control.setAccessibleName(QString());
}

int shownEntry(const QLabel &control)
{
    return control.property(entryProperty).toInt();
}

} // namespace Pictures
