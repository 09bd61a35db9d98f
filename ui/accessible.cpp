#include "accessible.h"

#include "ui/window.h"
#include "widgets/line.h"
#include "widgets/shape.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHash>
#include <QListView>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>

namespace ui {

namespace {

// The first direct child of `parent` that is a T.
template <class T> T* DirectChild(const QObject* parent) {
    for (QObject* child : parent->children()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    }
    return nullptr;
}

// The reading order a window gave its elements.
class ReadingOrder : public QObject {
public:
    ReadingOrder(QWidget* window, const QList<QWidget*>& elements) : QObject(window) {
        for (QWidget* element : elements)
            elements_.append(element);
    }

    QObjectList Elements() const {
        QObjectList elements;
        for (const QPointer<QWidget>& element : elements_) {
            if (element)
                elements.append(element.data());
        }
        return elements;
    }

private:
    QList<QPointer<QWidget>> elements_;
};

// Shapes and lines only draw panels, shadows and frames: there is nothing in them to read.
bool Drawn(const QObject* object) {
    return dynamic_cast<const widgets::Shape*>(object) || dynamic_cast<const widgets::Line*>(object);
}

// Carries the last thing a window announced, as the object screen readers are told about.
class Announcer : public QObject {
public:
    explicit Announcer(QObject* window) : QObject(window) {}
    QString text;
};

// A notification: screen readers say its name when it is shown. It draws nothing and takes no focus.
class AnnouncerAccessible : public QAccessibleObject {
public:
    explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleObject(announcer) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<const Announcer*>(object())->text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

// A window whose elements are listed in reading order, without the drawn ones; the order on screen and
// the focus order stay as they are.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QObjectList children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? static_cast<int>(Children().indexOf(child->object())) : -1;
    }

    // The element a point shows is the one on top there, whatever the reading order.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QObjectList& stack = widget()->children();
        for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
            auto* element = qobject_cast<QWidget*>(*it);
            if (!Listed(element) || element->isHidden())
                continue;
            if (QRect(element->mapToGlobal(QPoint(0, 0)), element->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(element);
        }
        return nullptr;
    }

private:
    static bool Listed(const QWidget* element) { return element && !element->isWindow() && !Drawn(element); }

    QObjectList Children() const {
        QObjectList children;
        if (const auto* order = DirectChild<ReadingOrder>(widget())) {
            for (QObject* element : order->Elements()) {
                if (element->parent() == widget() && Listed(qobject_cast<QWidget*>(element)) &&
                    !children.contains(element))
                    children.append(element);
            }
        }
        for (QObject* object : widget()->children()) {
            if (Listed(qobject_cast<QWidget*>(object)) && !children.contains(object))
                children.append(object);
        }
        for (QObject* object : widget()->children()) {
            if (dynamic_cast<Announcer*>(object))
                children.append(object);
        }
        return children;
    }
};

// An item of a list. It reports the keyboard focus only while its list has it: Qt's own items report it
// whenever they are the list's current item, even with the focus in another element.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(QAbstractItemView* view, const QModelIndex& index) : view_(view), index_(index) {}

    int Row() const { return index_.row(); }

    bool isValid() const override { return view_ && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Description)
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name)
            return {};
        const QString spoken = index_.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? index_.data(Qt::DisplayRole).toString() : spoken;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect inViewport = view_->visualRect(index_);
        return inViewport.translated(view_->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        if (!QRect(view_->mapToGlobal(QPoint(0, 0)), view_->size()).intersects(rect()))
            state.invisible = true;
        const QItemSelectionModel* selection = view_->selectionModel();
        state.selected = selection->isSelected(index_);
        state.focused = view_->hasFocus() && selection->currentIndex() == index_;
        if (index_.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Toggle selects an item, as a click does, without moving the focus; the list keeps one item chosen,
    // so the chosen item stays chosen.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override {
        if (name == toggleAction() && isValid() && !view_->selectionModel()->isSelected(index_))
            view_->selectionModel()->select(index_, QItemSelectionModel::ClearAndSelect);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex index_;
};

// A single-column list whose items are ItemAccessible. From Qt 6.5 on, which passes a selection interface
// on to screen readers, it lets them choose an item of the list as the list's own selection; before, an
// item chooses itself by its Toggle action.
class ListAccessible : public QAccessibleWidget
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    ,
                       public QAccessibleSelectionInterface
#endif
{
public:
    explicit ListAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::List) {}

    ~ListAccessible() override {
        for (const QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override {
        const QAbstractItemModel* model = View()->model();
        return model ? model->rowCount(View()->rootIndex()) : 0;
    }

    QAccessibleInterface* child(int row) const override {
        if (row < 0 || row >= childCount())
            return nullptr;
        // An item stands for its row only while its model index does: rows come and go with every
        // calculation.
        if (const auto known = items_.constFind(row); known != items_.cend()) {
            auto* item = static_cast<ItemAccessible*>(QAccessible::accessibleInterface(*known));
            if (item && item->isValid() && item->Row() == row)
                return item;
            QAccessible::deleteAccessibleInterface(*known);
            items_.remove(row);
        }
        auto* item = new ItemAccessible(View(), View()->model()->index(row, 0, View()->rootIndex()));
        items_.insert(row, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        return static_cast<const ItemAccessible*>(child)->Row();
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = View()->currentIndex();
        return View()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int selectedItemCount() const override {
        return static_cast<int>(Selected().size());
    }

    QList<QAccessibleInterface*> selectedItems() const override {
        QList<QAccessibleInterface*> items;
        for (const QModelIndex& index : Selected())
            items.append(child(index.row()));
        return items;
    }

    // The list keeps one item chosen: choosing another replaces it, as a click does, without moving the
    // focus, and the chosen one cannot be unchosen.
    bool select(QAccessibleInterface* item) override {
        const int row = indexOfChild(item);
        if (row < 0)
            return false;
        const QModelIndex index = View()->model()->index(row, 0, View()->rootIndex());
        if (!View()->selectionModel()->isSelected(index))
            View()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        return true;
    }
    bool unselect(QAccessibleInterface*) override {
        return false;
    }
    bool selectAll() override {
        return false;
    }
    bool clear() override {
        return false;
    }
#endif

private:
    QModelIndexList Selected() const {
        return View()->selectionModel()->selectedIndexes();
    }

    QListView* View() const {
        return static_cast<QListView*>(widget());
    }

    mutable QHash<int, QAccessible::Id> items_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Screen readers announce the calculator as a window and the notice as a dialog, not as plain panels.
    if (auto* window = qobject_cast<Window*>(widget))
        return new WindowAccessible(window, window->AccessibleRole());
    if (className == QLatin1String("QListWidget") || className == QLatin1String("QListView")) {
        if (auto* view = qobject_cast<QListView*>(widget))
            return new ListAccessible(view);
    }
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(Factory);
}

void SetReadingOrder(QWidget* window, const QList<QWidget*>& elements) {
    delete DirectChild<ReadingOrder>(window);
    new ReadingOrder(window, elements);
}

void Announce(QWidget* window, const QString& text) {
    if (!QAccessible::isActive())
        return; // no assistive tool listens: nothing to tell, nothing to keep
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcement, which screen readers take as one (Orca 48 would keep saying the first text of
    // a notification object shown again).
    QAccessibleAnnouncementEvent announcement(window, text);
    QAccessible::updateAccessibility(&announcement);
#else
    auto* announcer = DirectChild<Announcer>(window);
    if (!announcer) {
        announcer = new Announcer(window);
        QAccessible::registerAccessibleInterface(new AnnouncerAccessible(announcer));
    }
    announcer->text = text;
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

void DescribeChoice(QListWidget* list, QListWidgetItem* chosen, const QString& text) {
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item != chosen && item->data(Qt::AccessibleTextRole).isValid())
            item->setData(Qt::AccessibleTextRole, QVariant());
    }
    chosen->setData(Qt::AccessibleTextRole, text);
    // A click chooses the item and gives it the focus before a screen reader has dealt with the click
    // itself. Orca then takes the item under the pointer as focused already and says nothing when the
    // focus report arrives; a notification is said in any case.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        Announce(list->window(), text);
}

} // namespace ui
