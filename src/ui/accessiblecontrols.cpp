#include "accessiblecontrols.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

namespace AccessibleControls {

namespace {

const char *const listProperty = "accessibleFixedChoiceList";
const char *const pictureProperty = "accessiblePicture";

class ListInterface final : public QAccessibleWidget
{
public:
    explicit ListInterface(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString selected = list()->currentIndex() < 0 ? QString() : list()->currentText();
        switch (t) {
        case QAccessible::Name:
            return list()->accessibleName().isEmpty() ? selected : list()->accessibleName();
        case QAccessible::Value:
            return selected;
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        return s;
    }

    // The entries, as the list's pop-up shows them.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

private:
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
};

class PictureInterface final : public QAccessibleWidget
{
public:
    explicit PictureInterface(QLabel *picture)
        : QAccessibleWidget(picture, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox") && object->property(listProperty).toBool())
        return new ListInterface(static_cast<QComboBox *>(object));
    if (className == QLatin1String("QLabel") && object->property(pictureProperty).toBool())
        return new PictureInterface(static_cast<QLabel *>(object));
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void markList(QComboBox &list)
{
    installFactory();
    list.setProperty(listProperty, true);
}

void markPicture(QLabel &picture)
{
    installFactory();
    picture.setProperty(pictureProperty, true);
}

} // namespace AccessibleControls
