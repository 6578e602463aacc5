#include "accessiblecontrols.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace AccessibleControls {

namespace {

const char *const listProperty = "accessibleFixedChoiceList";
const char *const pictureProperty = "accessiblePicture";

QString chosenEntry(const QComboBox &list)
{
    return list.currentIndex() < 0 ? QString() : list.currentText();
}

class ListInterface final : public QAccessibleWidget
{
public:
    explicit ListInterface(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    // Left to itself the toolkit would name a list with nothing chosen by its frame.
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
            return chosenEntry(*list());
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

class ChosenEntryFollower final : public QObject
{
public:
    explicit ChosenEntryFollower(QComboBox &list)
        : QObject(&list)
        , m_list(list)
    {
        setObjectName(QStringLiteral("chosenEntryFollower"));
        connect(&list, &QComboBox::currentIndexChanged, this, &ChosenEntryFollower::follow);
        // The pop-up's frame: a pop-up closed without a choice leaves the selection on the
        // entry the user moved to last.
        list.view()->parentWidget()->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once the closing is done: Enter and a click close the pop-up before they choose
        // the entry they stand on.
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, &ChosenEntryFollower::follow, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

    void follow()
    {
        QItemSelectionModel *selection = m_list.view()->selectionModel();
        const QModelIndex chosen =
            m_list.model()->index(m_list.currentIndex(), m_list.modelColumn(), m_list.rootModelIndex());
        if (chosen.isValid())
            selection->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
        else
            selection->clear();
    }

private:
    QComboBox &m_list;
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
    if (auto *follower =
            list.findChild<ChosenEntryFollower *>(QStringLiteral("chosenEntryFollower"), Qt::FindDirectChildrenOnly))
        follower->follow();
    else
        new ChosenEntryFollower(list);
}

void labelList(QComboBox &list, const QString &label)
{
    markList(list);
    list.setAccessibleDescription(label);
}

void markPicture(QLabel &picture)
{
    installFactory();
    picture.setProperty(pictureProperty, true);
}

} // namespace AccessibleControls
